# Sourced by the scripts that run the Windows program under Wine (test-windows.sh,
# bench-windows.sh): a Wine prefix in the build folder and an X server of the script's own,
# both ended when the script exits, leaving no process behind.
#
#   wine_session_tools          stop unless the tools are installed
#   wine_session_open <folder>  start the X server; make the prefix in <folder> if it is new
#                               (in the background, while the caller builds)
#   wine_session_ready          wait for the prefix, start its server, set it up for the tests
# Afterwards $wine runs a program, and DISPLAY and Wine's variables are exported.

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# No prompts to install Mono or Gecko, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A locale this machine has: with one it lacks, Wine mangles names outside ASCII.
export LANG=C.UTF-8

xvfb_pid=
display_file=
server_started=
prefix_job=

wine_session_tools() {
  local tool
  for tool in x86_64-w64-mingw32-g++-posix "$wine" "$wineserver" Xvfb; do
    command -v "$tool" >/dev/null || {
      echo "$(basename "$0"): $tool is missing; it comes with the Debian packages" \
        "g++-mingw-w64-x86-64-posix, wine64, fonts-wine and xvfb" >&2
      exit 1
    }
  done
}

wine_session_close() {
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

wine_session_open() {
  export WINEPREFIX="$1"
  trap wine_session_close EXIT

  # An X server for the windows; it tells the display it took through a file.
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$display_file")"

  # A new prefix is made in the background: first made whole and its server waited for; only
  # then (wine_session_ready) a server that stays for the whole run, and the prefix started on
  # it.
  server_started=1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    { "$wine" wineboot -i >/dev/null 2>&1 && "$wineserver" -w; } &
    prefix_job=$!
  fi
}

wine_session_ready() {
  [ -z "$prefix_job" ] || wait "$prefix_job" || { echo "the Wine prefix was not made" >&2; exit 1; }
  prefix_job=
  "$wineserver" -p
  "$wine" wineboot >/dev/null 2>&1
  # Wine lists names that begin with "." as hidden, as a Unix file browser would; Windows does
  # not, and the tests hold the launcher to Windows.
  "$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
  # There is no window manager on the display: Wine draws the caption and frame itself, so the
  # windows have the outer size they would have on Windows.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # The window's font: a new prefix has no Tahoma, and the stand-in is wider.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$fonts/"
}
