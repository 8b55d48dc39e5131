#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# once as is, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
jobs=$(nproc)
for variant in plain asan; do
  dir=build-test-$variant
  sanitize=OFF
  [ "$variant" = asan ] && sanitize=ON
  echo "== $variant build =="
  cmake -S . -B "$dir" -G Ninja -DKV_SANITIZE=$sanitize -DKV_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
./scripts/test-windows.sh
