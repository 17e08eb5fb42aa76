#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the full build, the core again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the info tip component (native and Wine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${CORVANE_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

echo "== format"
"$root/scripts/check-format.sh"

echo "== build (full)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON
cmake --build build -j"$jobs"
echo "== tests (full)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build (core, ASan+UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCORVANE_CORE_ONLY=ON -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF -DCORVANE_WERROR=ON
cmake --build build-asan -j"$jobs"
echo "== tests (core, ASan+UBSan)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -x "$root/infotip/run-tests.sh" ]; then
  echo "== info tip"
  GLINTRO_NATIVE=0 "$root/infotip/run-tests.sh" "$root/build-infotip"
fi
echo "== all tests passed"
