#!/usr/bin/env bash
# Installs what is missing, builds the launcher and starts it.
# The launcher starts in the folder this script was called from ("MyPath" shows that folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build" --target kestorin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "kestorin: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a" \
       "desktop session, or under a virtual X server (Debian package xvfb):" \
       "xvfb-run -a $root/build/app/kestorin" >&2
  exit 1
fi
exec "$root/build/app/kestorin"
