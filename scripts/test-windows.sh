#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with mingw-w64 (build-test-win) and runs the
# tests under Wine, in a Wine prefix of the build folder's own and with an X server of the
# script's own for the window tests. Leaves no process behind.
#
# Needs: g++-mingw-w64-x86-64-posix, libz-mingw-w64-dev, wine64, fonts-wine, xvfb, locales
# (Debian 12 packages).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build-test-win
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2
. scripts/wine-session.sh

wine_session_tools
wine_session_open "$root/$dir/wine-prefix"

echo "== windows build =="
# No debug information: nobody debugs the tests under Wine, and it would only weigh down the
# compiler and the static links.
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs"

echo "== windows tests (wine) =="
wine_session_ready
# Under Wine a test spends most of its time waiting for Wine's own processes, so twice as many
# run at once as the build uses cores.
ctest --test-dir "$dir" --output-on-failure -j "$((jobs * 2))"
