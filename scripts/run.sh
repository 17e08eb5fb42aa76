#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Arguments are passed to the program (for example a book to open).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

if [ -x build/src/corvane ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Corvane needs a graphical display, and none is set (DISPLAY is empty)."
    echo "To run it without a screen, start it under a virtual X server:"
    echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/src/corvane"
    exit 1
  fi
  exec build/src/corvane "$@"
fi
# Until the windowed program is built, show the command-line tool.
exec build/src/corvane-book --help
