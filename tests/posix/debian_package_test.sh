#!/usr/bin/env bash
# The Debian package as apt and a desktop see it: cpack makes it from a build folder's install
# rules into a scratch folder, and dpkg-deb reads back its control fields and its files.
#   debian_package_test.sh <build folder>
set -euo pipefail
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch" -G DEB >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack made no package" >&2
  exit 1
fi
deb="$scratch/kestorin_4.1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb") in: $(ls "$scratch")" >&2; exit 1; }
dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb cannot read the package"

# Fields that must read exactly so.
while IFS='|' read -r field expected; do
  actual=$(dpkg-deb -f "$deb" "$field")
  [ "$actual" = "$expected" ] || fail "$field is '$actual', expected '$expected'"
done <<EOF
Package|kestorin
Version|4.1
Architecture|$(dpkg --print-architecture)
Recommends|default-jre | java-runtime, libx11-6, libxcursor1, libxrandr2, libxxf86vm1, libgl1, libgl1-mesa-dri, x11-xserver-utils
EOF

# Depends: the packages of the libraries the program links against, and what it runs and reads.
# Version bounds are dpkg-shlibdeps' to choose; each name must be there once.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsodium23 libssl3 \
  zlib1g fonts-wine xdg-utils; do
  count=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -cx -- "$package" || true)
  [ "$count" = 1 ] || fail "Depends names $package $count times: $depends"
done

# The files, with their modes and owners; folders aside.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort)
expected_files=$(sort <<EOF
-rw-r--r-- root/root ./usr/share/applications/kestorin.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/kestorin.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/kestorin.png
-rwxr-xr-x root/root ./usr/bin/kestorin
EOF
)
[ "$files" = "$expected_files" ] || fail "the package holds:
$files
expected:
$expected_files"

# The desktop entry starts the program by the name the package puts on PATH, and names its icon.
dpkg-deb -x "$deb" "$scratch/root"
grep -qx 'Exec=kestorin' "$scratch/root/usr/share/applications/kestorin.desktop" ||
  fail "the desktop entry does not start kestorin"
grep -qx 'Icon=kestorin' "$scratch/root/usr/share/applications/kestorin.desktop" ||
  fail "the desktop entry does not name the icon kestorin"
# Stripped: debug information would be most of the download.
if readelf -S "$scratch/root/usr/bin/kestorin" | grep -q '\.debug_info'; then
  fail "usr/bin/kestorin carries debug information"
fi

[ "$failures" = 0 ] || exit 1
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
