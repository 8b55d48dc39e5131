#!/usr/bin/env bash
# Tries the README's commands as a new user would, as root, on fresh Debian 12 systems
# (debootstrap, minbase) made in a scratch folder outside the checkout from the committed tree
# (git archive HEAD):
#   1. ./scripts/start.sh     expected to build, then say there is no display and end with 1
#   2. ./scripts/test.sh      every test
#   3. ./scripts/package.sh   the Debian package
#   4. apt-get install ./kestorin_4.1_amd64.deb into a second fresh system, then the installed
#      program started as its desktop entry's Exec line says, under Xvfb, until its window shows
# Prints each step's status and time; ends with 1 if any step failed. Downloaded packages are
# kept in /var/cache/kestorin-fresh (KV_FRESH_CACHE), so a second run downloads only what is
# new. Everything made is unmounted and removed at the end, also when interrupted.
set -euo pipefail
. "$(dirname "$0")/fresh-system.sh"

failed=0
summary=()
step_start=
step() {
  step_start=$(date +%s)
  echo "== fresh-check: $1 =="
}
# record ok|<what went wrong> <step>: one line of the summary, with the step's time.
record() {
  local line seconds=$(($(date +%s) - step_start))
  if [ "$1" = ok ]; then
    line=$(printf 'fresh-check: %-26s ok      %5d s' "$2" "$seconds")
  else
    line=$(printf 'fresh-check: %-26s FAILED  %5d s  (%s)' "$2" "$seconds" "$1")
    failed=1
  fi
  summary+=("$line")
  echo "$line"
}

started=$(date +%s)
fresh_open

step "base system (debootstrap minbase)"
if fresh_base; then record ok "base system"; else record "debootstrap failed" "base system"; fi
[ "$failed" = 0 ] || exit 1

work=$(fresh_system work)
fresh_tree "$work"

step "./scripts/start.sh (no display)"
set +e
fresh_run "$work" ./scripts/start.sh 2>&1 | tee "$fresh_scratch/start.log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" = 1 ] && grep -q "no display" "$fresh_scratch/start.log"; then
  record ok "start.sh"
else
  record "status $status, expected 1 with the no-display message" "start.sh"
fi

step "./scripts/test.sh"
if fresh_run "$work" ./scripts/test.sh; then record ok "test.sh"; else record "status $?" "test.sh"; fi

step "./scripts/package.sh"
if fresh_run "$work" ./scripts/package.sh; then
  record ok "package.sh"
else
  record "status $?" "package.sh"
fi

step "installed package starts"
deb=$(ls "$work"/root/kestorin/kestorin_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  record "no package was made" "installed package starts"
else
  player=$(fresh_system player)
  cp "$deb" "$player/root/"
  # As a player installs it (with what it recommends); then, for this check only, an X server
  # and a tool that watches for the window.
  if fresh_run "$player" bash -c "
      set -e
      apt-get update -qq
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb") >/dev/null
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb \
        xdotool >/dev/null
      exec_line=\$(sed -n 's/^Exec=//p' /usr/share/applications/kestorin.desktop)
      exec_line=\$(echo \"\$exec_line\" | sed 's/ %[a-zA-Z]//g')
      echo \"Exec line: \$exec_line\"
      Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/display 2>/dev/null &
      for _ in \$(seq 100); do [ -s /tmp/display ] && break; sleep 0.1; done
      export DISPLAY=:\$(head -n 1 /tmp/display)
      cd /root
      \$exec_line &
      for _ in \$(seq 300); do
        if window=\$(xdotool search --onlyvisible --class '^kestorin\$' 2>/dev/null); then
          echo \"window mapped: \$(xdotool getwindowname \$window) \$(xdotool getwindowgeometry \$window | tail -n 1)\"
          exit 0
        fi
        sleep 0.1
      done
      echo 'the window did not show within 30 s' >&2
      exit 1
    "; then
    record ok "installed package starts"
  else
    record "status $?" "installed package starts"
  fi
fi

echo "== fresh-check: summary =="
printf '%s\n' "${summary[@]}"
echo "fresh-check: all steps $(($(date +%s) - started)) s"
exit "$failed"
