#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with mingw-w64 (build-test-win) and runs the
# tests under Wine, in a Wine prefix of the build folder's own and with an X server of the
# script's own for the window tests. Leaves no process behind.
#
# Needs: g++-mingw-w64-x86-64-posix, wine64, fonts-wine, xvfb (Debian 12 packages).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build-test-win
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$root/$dir/wine-prefix"
export WINEDEBUG=-all
# No prompts to install Mono or Gecko, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A locale this machine has: with one it lacks, Wine mangles names outside ASCII.
export LANG=C.UTF-8

for tool in x86_64-w64-mingw32-g++-posix "$wine" "$wineserver" Xvfb; do
  command -v "$tool" >/dev/null || {
    echo "test-windows.sh: $tool is missing; it comes with the Debian packages" \
      "g++-mingw-w64-x86-64-posix, wine64, fonts-wine and xvfb" >&2
    exit 1
  }
done

xvfb_pid=
display_file=
server_started=
prefix_job=
stop() {
  # The prefix's own server ends every Wine process of the prefix with it; ending its
  # process alone would leave the helpers behind.
  [ -n "$server_started" ] && "$wineserver" -k 2>/dev/null || true
  [ -z "$prefix_job" ] || wait "$prefix_job" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ -n "$display_file" ] && rm -f "$display_file"
  return 0
}
trap stop EXIT

# An X server for the windows of the tests; it tells the display it took through a file.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"

# A new prefix is made while the program builds: first made whole and its server waited for;
# only then (below) a server that stays for all the tests, and the prefix started on it.
server_started=1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  { "$wine" wineboot -i >/dev/null 2>&1 && "$wineserver" -w; } &
  prefix_job=$!
fi

echo "== windows build =="
# No debug information: nobody debugs the tests under Wine, and it would only weigh down the
# compiler and the static links.
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs"

echo "== windows tests (wine) =="
[ -z "$prefix_job" ] || wait "$prefix_job" || { echo "the Wine prefix was not made" >&2; exit 1; }
"$wineserver" -p
"$wine" wineboot >/dev/null 2>&1
# Wine lists names that begin with "." as hidden, as a Unix file browser would; Windows does
# not, and the tests hold the launcher to Windows.
"$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
# There is no window manager on the test display: Wine draws the caption and frame itself, so
# the windows have the outer size they would have on Windows.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
# The window's font: a new prefix has no Tahoma, and the stand-in is wider.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$fonts/"

ctest --test-dir "$dir" --output-on-failure -j "$jobs"
