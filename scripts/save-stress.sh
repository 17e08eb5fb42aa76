#!/bin/bash
# Saves of a large book that die or meet a full disk.
#
#   scripts/save-stress.sh TOOL GEN_BOOK [KILLS] [RECORDS]
#
# VERSIONS="1 2" (the default) saves as version 1 and 2 by turns; VERSIONS=1
# only plain saves, which write the same way and take less time.
#
# TOOL is build/src/corvane-book, GEN_BOOK build/bench/gen_book (the full
# build, or `cmake --build build --target gen_book`).
#
# 1. Kills: KILLS times (default 400) starts `corvane-book convert BOOK BOOK`
#    (a load and a save of the same book) and kills it with SIGKILL at a
#    random moment between the end of most of the load and its end. After every kill the book
#    must load (`check`); the temporaries a kill left are counted, and a last
#    save must remove them all.
# 2. Full disk (as root only): a 20 MB tmpfs holding a book too large to be
#    written twice. Saves (both versions, also through a hard link) and
#    backups (plain and ZIP) must fail with a clean message, leave the book
#    byte-identical and leave nothing behind.
#
# Takes several minutes: not part of the normal test command.
set -u
TOOL=${1:?usage: save-stress.sh TOOL GEN_BOOK [KILLS] [RECORDS]}
GEN=${2:?usage: save-stress.sh TOOL GEN_BOOK [KILLS] [RECORDS]}
KILLS=${3:-400}
RECORDS=${4:-85000}
read -r -a VERSION_LIST <<<"${VERSIONS:-1 2}"
TOOL=$(realpath "$TOOL")
GEN=$(realpath "$GEN")

WORK=$(mktemp -d /tmp/corvane-stress-XXXXXX)
MNT=""
cleanup() {
    if [ -n "$MNT" ]; then umount "$MNT" 2>/dev/null; rmdir "$MNT" 2>/dev/null; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Everything in the folder but the book itself.
others() { find "$1" -mindepth 1 -maxdepth 1 ! -name "$2" | wc -l; }

# ---- 1. kills ----------------------------------------------------------------
BOOK="$WORK/big.cvb"
"$GEN" "$BOOK" --records "$RECORDS" >/dev/null || { echo "gen_book failed"; exit 2; }
echo "book: $(stat -c %s "$BOOK") bytes, $RECORDS records"

# How long a load takes, and one load and save per version, in milliseconds.
start=$(date +%s%N)
"$TOOL" check "$BOOK" >/dev/null 2>&1 || fail "check"
LOAD_MS=$(( ($(date +%s%N) - start) / 1000000 ))
echo "check (a load): $LOAD_MS ms"
declare -A RUN_MS
for v in "${VERSION_LIST[@]}"; do
    start=$(date +%s%N)
    "$TOOL" convert "$BOOK" "$BOOK" --version $v >/dev/null 2>&1 || fail "convert --version $v"
    RUN_MS[$v]=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "convert --version $v: ${RUN_MS[$v]} ms"
done

corrupt=0; missing=0; killed=0; finished=0; left_after_kill=0; max_left=0
for ((i = 1; i <= KILLS; i++)); do
    v=${VERSION_LIST[$(( i % ${#VERSION_LIST[@]} ))]}
    from=$(( LOAD_MS * 3 / 4 ))
    span=$(( ${RUN_MS[$v]} + 50 - from ))
    [ $span -gt 0 ] || span=1
    delay_ms=$(( from + (RANDOM * 32768 + RANDOM) % span ))
    started=$(date +%s%N)
    "$TOOL" convert "$BOOK" "$BOOK" --version $v >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if kill -9 $pid 2>/dev/null; then
        killed=$((killed + 1))
        wait $pid 2>/dev/null
    else
        # It had ended: the machine is faster now than when measured.
        finished=$((finished + 1))
        wait $pid 2>/dev/null
        took=$(( ($(date +%s%N) - started) / 1000000 ))
        [ $took -lt ${RUN_MS[$v]} ] && RUN_MS[$v]=$(( (RUN_MS[$v] + took) / 2 ))
    fi
    if [ ! -f "$BOOK" ]; then
        missing=$((missing + 1))
        fail "kill $i: the book is gone"
        break
    fi
    if ! "$TOOL" check "$BOOK" >/dev/null 2>&1; then
        corrupt=$((corrupt + 1))
        fail "kill $i (after $delay_ms ms, version $v): the book does not load"
        break
    fi
    n=$(others "$WORK" big.cvb)
    if [ "$n" -gt 0 ]; then
        left_after_kill=$((left_after_kill + 1))
        [ "$n" -gt "$max_left" ] && max_left=$n
    fi
    if [ $((i % 50)) -eq 0 ]; then
        echo "  $i runs: $killed killed, corrupt $corrupt, missing $missing, runs leaving a temporary $left_after_kill"
    fi
done
left_bytes=$(find "$WORK" -mindepth 1 -maxdepth 1 ! -name big.cvb -printf '%s\n' | awk '{s+=$1} END {print s+0}')
"$TOOL" convert "$BOOK" "$BOOK" >/dev/null 2>&1 || fail "the last save failed"
final_left=$(others "$WORK" big.cvb)
"$TOOL" check "$BOOK" >/dev/null 2>&1 || fail "the book does not load at the end"
echo "kills: $KILLS runs, $killed killed while running, $finished had ended; corrupt $corrupt, missing $missing"
echo "kills: runs after which a temporary was there: $left_after_kill (at most $max_left at once; $left_bytes bytes at the end)"
echo "kills: temporaries left after the next save: $final_left"
[ "$final_left" -eq 0 ] || fail "a later save left $final_left temporaries"

# ---- 2. full disk ------------------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    echo "full disk: skipped (needs root to mount a tmpfs)"
else
    MNT=$(mktemp -d /tmp/corvane-full-XXXXXX)
    if ! mount -t tmpfs -o size=20m tmpfs "$MNT"; then
        echo "full disk: skipped (cannot mount a tmpfs)"
        rmdir "$MNT"; MNT=""
    else
        SMALL="$MNT/book.cvb"
        "$GEN" "$SMALL" --records 30000 >/dev/null || fail "gen_book on the tmpfs"
        # The rest of the disk but 512 KiB is taken, less than any new book.
        free_kb=$(df --output=avail -k "$MNT" | tail -1)
        head -c $(( (free_kb - 512) * 1024 )) /dev/zero > "$MNT/.filler"
        echo "full disk: book of $(stat -c %s "$SMALL") bytes on a 20 MB tmpfs, $(df --output=avail -k "$MNT" | tail -1) KiB free"
        cp "$SMALL" "$WORK/reference.cvb"
        cases=0
        check_clean() { # what, exit code, output, book name
            cases=$((cases + 1))
            [ "$2" -ne 0 ] || fail "$1: reported success on a full disk"
            grep -q "No space left on device" <<<"$3" || fail "$1: message without the reason: $3"
            cmp -s "$SMALL" "$WORK/reference.cvb" || fail "$1: the book changed"
            n=$(find "$MNT" -mindepth 1 -maxdepth 1 ! -name "$4" ! -name .filler | wc -l)
            [ "$n" -eq 0 ] || fail "$1: $n files left: $(ls -A "$MNT")"
        }
        for v in 1 2; do
            out=$("$TOOL" convert "$SMALL" "$SMALL" --version $v 2>&1); check_clean "save version $v" $? "$out" book.cvb
        done
        ln "$SMALL" "$MNT/second.cvb"
        out=$("$TOOL" convert "$SMALL" "$SMALL" 2>&1); rc=$?
        rm "$MNT/second.cvb"; check_clean "save of a hard-linked book" $rc "$out" book.cvb
        out=$("$TOOL" backup "$SMALL" --dir "$MNT/backups" 2>&1); check_clean "backup" $? "$out" book.cvb
        out=$("$TOOL" backup "$SMALL" --dir "$MNT/backups" --zip 2>&1); check_clean "zip backup" $? "$out" book.cvb
        "$TOOL" check "$SMALL" >/dev/null 2>&1 || fail "full disk: the book does not load"
        echo "full disk: $cases cases checked"
        out=$("$TOOL" check "$SMALL" 2>&1) && echo "full disk: the book still loads: $out"
    fi
fi

if [ $failures -eq 0 ]; then echo "all passed"; else echo "$failures failures"; fi
[ $failures -eq 0 ]
