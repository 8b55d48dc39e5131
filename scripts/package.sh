#!/usr/bin/env bash
# Installs what is missing, builds the launcher for release and makes its Debian package,
# kestorin_4.1_amd64.deb, in the repository's top folder; prints the package's path.
# Install it with: apt-get install ./kestorin_4.1_amd64.deb
#   package.sh [--server http://host[:port][/path]/]
# --server makes the package for that file server: its game files below Minecraft.Download/,
# its natives below Snapshots/natives/ (the folder scripts/make-mirror.sh makes). An address the
# launcher would refuse is refused before anything is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/server-option.sh"
server_option "$@"
"$root/scripts/install-deps.sh" package
build="$root/build-package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF \
  -DKV_BUILD_BENCHMARKS=OFF -DKV_SERVER_URL="$server" >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(cd "$build" && ls kestorin_*.deb)
mv "$build/$package" "$root/$package"
echo "$root/$package"
