#!/usr/bin/env bash
# Installs what is missing, builds the launcher for release and makes its Debian package,
# kestorin_4.1_amd64.deb, in the repository's top folder; prints the package's path.
# Install it with: apt-get install ./kestorin_4.1_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" package
build="$root/build-package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF \
  -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(cd "$build" && ls kestorin_*.deb)
mv "$build/$package" "$root/$package"
echo "$root/$package"
