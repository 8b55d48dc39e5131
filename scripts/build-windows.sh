#!/usr/bin/env bash
# Installs what is missing, then cross-builds the Windows program, one Kestorin.exe that needs
# no DLL beside it, into build-win/app/Kestorin.exe.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" windows
cmake -S "$root" -B "$root/build-win" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-win" --target Kestorin
echo "$root/build-win/app/Kestorin.exe"
