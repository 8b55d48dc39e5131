#!/usr/bin/env bash
# scripts/fresh-system.sh without making a system: the apt sources it takes from a machine's own
# configuration, and a command run in a system (with stand-ins for unshare, mount and chroot,
# so that it runs here): its arguments reach it as they are, its status comes back, and its id
# is forgotten once it has ended; and which scratch folders of earlier runs are removed.
#   fresh_system_test.sh
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-fresh-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
here=$(cd "$(dirname "$0")/../.." && pwd)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

. "$here/scripts/fresh-system.sh"

# ---- The apt sources of a machine ----
# Each case is a folder laid out as /etc/apt, and the line fresh_apt_sources gives for bookworm.
apt_case() {
  local name=$1 expected=$2 actual
  actual=$(fresh_apt_sources "$scratch/apt-$name" bookworm)
  [ "$actual" = "$expected" ] || fail "sources '$name': '$actual', expected '$expected'"
}
put() {
  mkdir -p "$(dirname "$1")"
  cat >"$1"
}

put "$scratch/apt-deb822/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# http://snapshot.example/archive/debian/20250520T000000Z
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
put "$scratch/apt-deb822/sources.list.d/other.list.disabled" <<'SOURCES'
deb http://elsewhere.example/debian bookworm main
SOURCES
apt_case deb822 "http://mirror.example/debian http://mirror.example/debian-security"

put "$scratch/apt-one-line/sources.list" <<'SOURCES'
# A local mirror, a proxy in front of the security archive, and sources that do not count.
deb-src http://source.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.invalid/debian bookworm main contrib
deb http://apt-cache.invalid:3142/security.example/debian-security bookworm-security main
SOURCES
apt_case one-line "http://mirror.invalid/debian http://apt-cache.invalid:3142/security.example/debian-security"

put "$scratch/apt-switched-off/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: http://old.example/debian
Suites: bookworm
Enabled: no

Types: deb-src deb
URIs: http://first.example/debian http://second.example/debian
Suites: bookworm-updates bookworm-security
SOURCES
apt_case switched-off "http://first.example/debian http://first.example/debian"

put "$scratch/apt-other-release/sources.list" <<'SOURCES'
deb http://mirror.example/debian trixie main
SOURCES
apt_case other-release "- -"
mkdir -p "$scratch/apt-none"
apt_case none "- -"

# KV_FRESH_MIRROR names the archive, whatever the machine's sources say.
mirror=$(KV_FRESH_MIRROR=http://given.example/debian bash -c \
  '. "$1/scripts/fresh-system.sh"; echo "$fresh_mirror"' _ "$here")
[ "$mirror" = http://given.example/debian ] || fail "KV_FRESH_MIRROR gave '$mirror'"

# Sources that name no archive stop the run with a reason, and no host is taken in their place;
# KV_FRESH_MIRROR then serves, and the systems get no security archive.
status=0
message=$(fresh_archives "$scratch/apt-none" 2>&1) || status=$?
[ "$status" = 1 ] || fail "no archive named: status $status, expected 1"
case "$message" in
  *"name no archive"*KV_FRESH_MIRROR*) ;;
  *) fail "no archive named: the message was '$message'" ;;
esac
given=$(KV_FRESH_MIRROR=http://given.example/debian bash -c \
  '. "$1/scripts/fresh-system.sh"; fresh_archives "$2" && echo "[$fresh_mirror] [$fresh_security]"' \
  _ "$here" "$scratch/apt-none")
[ "$given" = "[http://given.example/debian] []" ] ||
  fail "no archive named, KV_FRESH_MIRROR given: '$given'"

# ---- A command run in a system ----
# Stand-ins that run the command here: unshare and chroot pass it on, mount does nothing.
stand_ins=$scratch/bin
mkdir -p "$stand_ins" "$scratch/root"
printf '#!/bin/sh\nwhile [ "$1" != -- ]; do shift; done\nshift\nexec "$@"\n' >"$stand_ins/unshare"
printf '#!/bin/sh\nshift\nexec "$@"\n' >"$stand_ins/chroot"
printf '#!/bin/sh\nexit 0\n' >"$stand_ins/mount"
chmod +x "$stand_ins"/*
PATH=$stand_ins:$PATH

arguments=(two\ words 'a "quote"' '$HOME' '*' '')
output=$(fresh_run "$scratch/root" printf '[%s]\n' "${arguments[@]}" 2>/dev/null)
expected=$(printf '[%s]\n' "${arguments[@]}")
[ "$output" = "$expected" ] || fail "the arguments arrived as '$output', expected '$expected'"

status=0
fresh_run "$scratch/root" sh -c 'exit 3' 2>/dev/null || status=$?
[ "$status" = 3 ] || fail "a command's status 3 came back as $status"
[ ${#fresh_runs[@]} -eq 0 ] || fail "ids of ended commands are kept: ${fresh_runs[*]}"

# ---- Scratch folders that killed runs left ----
# A run's folder is nobody's once the lock on its .held is free; a folder without one goes when
# it is a minute old and no process is inside it.
sweep=$scratch/sweep
mkdir -p "$sweep"/kestorin-fresh.{running,killed,starting,old,inside} "$sweep/other"
exec {held}>"$sweep/kestorin-fresh.running/.held"
flock -n "$held"
: >"$sweep/kestorin-fresh.killed/.held"
touch -d '-5 minutes' "$sweep"/kestorin-fresh.{old,inside} "$sweep/other"
(cd "$sweep/kestorin-fresh.inside" && exec sleep 30) &
inside=$!
until [ "$(readlink "/proc/$inside/cwd")" = "$sweep/kestorin-fresh.inside" ]; do sleep 0.05; done
fresh_sweep "$sweep" 2>/dev/null
kill "$inside" && wait "$inside" 2>/dev/null || true
exec {held}>&-
left=$(cd "$sweep" && echo *)
[ "$left" = "kestorin-fresh.inside kestorin-fresh.running kestorin-fresh.starting other" ] ||
  fail "after the sweep: '$left', expected the running, starting and entered folders and 'other'"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "fresh-system: all checks passed"
