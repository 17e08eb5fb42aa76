#!/usr/bin/env bash
# Builds and tests Glintro, the info tip for book files:
#   1. native build (CMake + Ninja): the `glintro` command and its tests
#      (skipped with GLINTRO_NATIVE=0: the project's ctest run has them);
#   2. cross build with mingw-w64: Glintro.dll and glintro_com_test.exe;
#   3. under Wine, in a throw-away prefix: the exports and lock count, then
#      regsvr32, the registry entries and the tips through COM, then
#      regsvr32 /u and what stays registered.
#
# usage: infotip/run-tests.sh [BUILD_DIR]      (default: infotip/build)
# Needs the Debian packages listed in infotip/packages.txt.  Runs without a
# display and without standard input.  Exits non-zero on any failure.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath -m "${1:-$here/build}")
jobs=${GLINTRO_JOBS:-2}

step() { printf '\n== %s\n' "$*"; }

# The project's test command runs the native tests in its own ctest run and
# sets GLINTRO_NATIVE=0 here.
if [ "${GLINTRO_NATIVE:-1}" != 0 ]; then
    step "native build ($build/native)"
    cmake -S "$here" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build/native" -j "$jobs"

    step "native tests"
    ctest --test-dir "$build/native" --output-on-failure
fi

step "Windows build ($build/win64)"
cmake -S "$here" -B "$build/win64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build/win64" -j "$jobs"

step "Wine tests"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/glintro-wine.XXXXXX")
cleanup() {
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Headless: console programs and regsvr32 need no display.
unset DISPLAY WAYLAND_DISPLAY
# UTF-8 file names on the Unix side; the clock ten hours ahead of UTC, so
# that a tip showing local time instead of UTC would be noticed.
export LC_ALL=C.UTF-8 TZ=UTC-10

wine_run() { timeout 300 wine "$@" </dev/null; }

wine_run wineboot --init >/dev/null 2>&1
cd "$build/win64"
wine_run ./glintro_com_test.exe direct
wine_run regsvr32 /s Glintro.dll
wine_run ./glintro_com_test.exe registered
wine_run regsvr32 /u /s Glintro.dll
wine_run ./glintro_com_test.exe unregistered

step "all Glintro tests passed"
