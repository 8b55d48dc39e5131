#!/usr/bin/env bash
# The file server a build is made for, as the configuration takes it (cmake/ServerAddress.cmake):
# the two bases an address gives, and an address the launcher would refuse refused, with its
# reason, before anything is built.
#   server_address_test.sh <source root>
set -euo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-server-address-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(server_address CXX)
include("$root/cmake/ServerAddress.cmake")
END

failures=0
# address|status|what the configuration must say (blanks and line ends folded)
while IFS='|' read -r address status expected; do
  actual_status=0
  output=$(cmake -S "$scratch" -B "$scratch/build" -DKV_SERVER_URL="$address" 2>&1 </dev/null) ||
    actual_status=1
  if [ "$actual_status" != "$status" ] ||
    ! tr -s ' \n' '  ' <<<"$output" | grep -qF -- "$expected"; then
    echo "FAIL: '$address' gave status $actual_status, expected $status and \"$expected\":" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
done <<'END'
http://10.0.0.1:8080/mc/|0|File server: http://10.0.0.1:8080/mc/Minecraft.Download/ and http://10.0.0.1:8080/mc/Snapshots/natives/
https://files.example/|1|KV_SERVER_URL "https://files.example/" is no address of a file server: it must begin with http://
http://files.example|1|KV_SERVER_URL "http://files.example" is no address of a file server: it must end in "/"
http://user@files.example/|1|its host may hold only letters, digits
|0|File server: http://files.kestorin.invalid/Minecraft.Download/ and http://natives.kestorin.invalid/Snapshots/natives/
END
[ "$failures" = 0 ] || exit 1
echo "server_address_test: every address taken or refused as it should be"
