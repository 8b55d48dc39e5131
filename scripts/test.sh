#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: once as is, once
# under AddressSanitizer and UndefinedBehaviorSanitizer in a build made for a file server; then
# the Windows build under Wine (test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
jobs=$(nproc)
# Most tests wait on something else (a server, an X server, a child program, a pause), so more
# of them run at once than there are cores.
test_jobs=$((jobs * 2))
for variant in plain asan; do
  dir=build-test-$variant
  case "$variant" in
    # Optimised as the program is built, without the debug information nobody reads here.
    plain) options=(-DKV_SANITIZE=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG") ;;
    # -O1 compiles far faster than -O2; line tables keep the sanitizers' reports readable.
    # Made for a file server, as package.sh --server makes one, so that the suite holds for
    # such a build too; nothing listens there, and no test may ask it.
    asan) options=(-DKV_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
      -DKV_SERVER_URL=http://localhost:9/kestorin/) ;;
  esac
  echo "== $variant build =="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
    -DKV_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$test_jobs"
done
./scripts/test-windows.sh
