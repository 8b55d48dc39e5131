#!/usr/bin/env bash
# Installs what is missing, then cross-builds the Windows program, one Kestorin.exe that needs
# no DLL beside it, into build-win/app/Kestorin.exe.
#   build-windows.sh [--server http://host[:port][/path]/]
# --server makes the program for that file server: its game files below Minecraft.Download/,
# its natives below Snapshots/natives/ (the folder scripts/make-mirror.sh makes). An address the
# launcher would refuse is refused before anything is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/server-option.sh"
server_option "$@"
"$root/scripts/install-deps.sh" windows
cmake -S "$root" -B "$root/build-win" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_SERVER_URL="$server" >/dev/null
cmake --build "$root/build-win" --target Kestorin
echo "$root/build-win/app/Kestorin.exe"
