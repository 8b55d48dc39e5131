#!/bin/sh
# Runs a Windows program under Wine for CTest: `wine-run.sh program.exe [arguments...]`.
#
# The program's output goes to files that are printed once it has ended. Wine's helper
# processes (services, the desktop) inherit the output of the program that started them and
# outlive it; with a pipe of CTest's as that output, CTest would wait for them to let go of
# it, seconds per test. The C runtime writes lines that end in CR LF: the CR is dropped, so
# that CTest and the test discovery read plain lines.
#
# WINEPREFIX and the rest of Wine's environment come from the caller (tests/CMakeLists.txt);
# WINE names another wine64 than Debian's.
wine=${WINE:-/usr/lib/wine/wine64}
output=$(mktemp) || exit 1
errors=$(mktemp) || { rm -f "$output"; exit 1; }
"$wine" "$@" >"$output" 2>"$errors" </dev/null
status=$?
# Every test program prints before it can fail. A failure that printed nothing at all, within
# a few hundredths of a second, was Wine not starting the program (seen once in a whole run):
# such a start is tried once more.
if [ "$status" -ne 0 ] && [ ! -s "$output" ] && [ ! -s "$errors" ]; then
  sleep 1
  "$wine" "$@" >"$output" 2>"$errors" </dev/null
  status=$?
fi
tr -d '\r' <"$output"
tr -d '\r' <"$errors" >&2
rm -f "$output" "$errors"
exit $status
