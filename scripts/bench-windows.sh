#!/usr/bin/env bash
# Cross-builds the Windows program with its benchmarks (build-bench-win) and runs them under
# Wine: the program's start against a bare Win32 window, and the bounce on the real window
# against bare 1 ms pauses and against a bare window given the same heights. Prints the figures;
# asserts nothing.
#   scripts/bench-windows.sh [start-up rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build-bench-win
rounds=${1:-20}
. scripts/wine-session.sh

"$root/scripts/install-deps.sh" test
wine_session_tools
wine_session_open "$root/$dir/wine-prefix"
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target benchmarks
wine_session_ready

echo "== program file =="
stat -c '%s bytes  %n' "$dir/app/Kestorin.exe"
echo "== start-up =="
"$root/cmake/wine-run.sh" "$dir/bench/win32_startup_bench.exe" "$dir/app/Kestorin.exe" \
  "$dir/bench/win32_bare_window.exe" "$rounds"
echo "== bounce =="
"$root/cmake/wine-run.sh" "$dir/bench/win32_bounce_bench.exe"
