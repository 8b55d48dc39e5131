#!/usr/bin/env bash
# Makes the folder of a file server from the official sources: installs what is missing, builds
# the mirror tool (mirror/) and runs it.
#   make-mirror.sh [--libraries-url URL] [--client-url URL] DIR
# DIR/Minecraft.Download/ then holds the libraries, the natives archives of both systems and the
# client, DIR/Snapshots/natives/ the Windows natives, each checked as the launcher checks it.
# Serve DIR as it is (README, "For server owners"). --help says more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" mirror
build="$root/build-mirror"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF \
  -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target kv-make-mirror >/dev/null
exec "$build/mirror/kv-make-mirror" "$@"
