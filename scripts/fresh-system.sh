# Sourced by fresh-check.sh and .ci/run: fresh Debian 12 systems (debootstrap, minbase) in a
# scratch folder outside the checkout, each holding the committed tree, and a way to run
# commands inside them as root with nothing else of the host's but the kernel and /dev.
#
#   fresh_open                 make the scratch folder; undo everything on exit or interrupt
#   fresh_base                 debootstrap the base system once, into the scratch folder
#   fresh_system <name>        a new system <name> copied from the base; prints its root
#   fresh_tree <root>          the committed tree (git archive HEAD) in <root>/root/kestorin
#   fresh_run <root> <cmd...>  run <cmd> in <root>, in /root/kestorin, as a new root login
#
# Each command inside runs in namespaces of its own (mount and process): its mounts, and every
# process it leaves behind (servers, Wine), end with it, even when the script itself is killed.
# Downloaded packages stay in $fresh_cache on the host (debootstrap's and apt's), so a second
# run downloads only what is new.

fresh_suite=bookworm
fresh_mirror=${KV_FRESH_MIRROR:-http://deb.debian.org/debian}
fresh_cache=${KV_FRESH_CACHE:-/var/cache/kestorin-fresh}
fresh_scratch=
fresh_runs=()
fresh_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fresh_close() {
  [ -n "$fresh_scratch" ] || return 0
  # Nothing is mounted inside the systems from outside their own namespaces, so the folder
  # goes as a plain tree; a process still inside it is one of the systems' and is ended first.
  local pid
  for pid in "${fresh_runs[@]}"; do
    { kill -KILL "$pid" && wait "$pid"; } 2>/dev/null || true
  done
  for pid in /proc/[0-9]*; do
    case "$(readlink "$pid/root" 2>/dev/null)" in
      "$fresh_scratch"/*) kill -KILL "${pid#/proc/}" 2>/dev/null || true ;;
    esac
  done
  if grep -q " $fresh_scratch/" /proc/self/mounts; then
    echo "fresh-system: $fresh_scratch still has mounts; left in place" >&2
    return 0
  fi
  rm -rf --one-file-system "$fresh_scratch"
  fresh_scratch=
}

fresh_open() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-system: making a system needs root" >&2
    return 1
  fi
  command -v debootstrap >/dev/null || {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null ||
      { echo "fresh-system: debootstrap is not installed and could not be" >&2; return 1; }
  }
  command -v unshare >/dev/null || { echo "fresh-system: unshare is missing" >&2; return 1; }
  mkdir -p "$fresh_cache/debootstrap" "$fresh_cache/apt"
  fresh_scratch=$(mktemp -d "${KV_FRESH_SCRATCH:-/var/tmp}/kestorin-fresh.XXXXXX")
  trap fresh_close EXIT
  trap 'exit 130' INT TERM HUP
}

fresh_base() {
  local base=$fresh_scratch/base
  timeout 900 debootstrap --variant=minbase --cache-dir="$fresh_cache/debootstrap" "$fresh_suite" "$base" \
    "$fresh_mirror" >"$fresh_scratch/debootstrap.log" 2>&1 || {
    echo "fresh-system: debootstrap failed: $(grep -m 1 '^E:' "$fresh_scratch/debootstrap.log" ||
      tail -n 1 "$fresh_scratch/debootstrap.log")" >&2
    return 1
  }
  # The sources of an installed Debian 12: the release, its updates and its security fixes.
  cat >"$base/etc/apt/sources.list" <<EOF
deb $fresh_mirror $fresh_suite main
deb $fresh_mirror $fresh_suite-updates main
deb http://deb.debian.org/debian-security $fresh_suite-security main
EOF
  cp /etc/resolv.conf "$base/etc/resolv.conf"
}

fresh_system() {
  local root=$fresh_scratch/$1
  cp -a "$fresh_scratch/base" "$root"
  echo "$root"
}

fresh_tree() {
  mkdir -p "$1/root/kestorin"
  git -C "$fresh_source" archive HEAD | tar -x -C "$1/root/kestorin"
}

fresh_run() {
  local root=$1
  shift
  # Inside a mount namespace of its own the system gets /proc, /sys, the host's /dev and the
  # package cache; they vanish with the namespace. --kill-child takes the namespace's first
  # process, and so every process in it, down with this one. It runs in the background so that
  # a signal to this script is handled at once, not once the command has ended.
  unshare --mount --pid --fork --kill-child --propagation private -- bash -c '
    set -e
    root=$1 cache=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --bind "$cache" "$root/var/cache/apt/archives"
    mkdir -p "$root/var/cache/apt/archives/partial"
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -c "cd /root/kestorin 2>/dev/null || cd /root; $*"
  ' fresh-run "$root" "$fresh_cache/apt" "$@" &
  fresh_runs+=($!)
  wait $!
}
