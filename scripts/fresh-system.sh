# Sourced by fresh-check.sh and .ci/run: fresh Debian 12 systems (debootstrap, minbase) in a
# scratch folder outside the checkout, each holding the committed tree, and a way to run
# commands inside them as root with nothing else of the host's but the kernel and /dev.
#
#   fresh_open                 make the scratch folder; undo everything on exit or interrupt
#   fresh_base                 debootstrap the base system once, into the scratch folder
#   fresh_system <name>        a new system <name> copied from the base; prints its root
#   fresh_tree <root>          the committed tree (git archive HEAD) in <root>/root/kestorin
#   fresh_run <root> <command> [<argument>...]
#                              run the command with its arguments, each as it is, in <root>,
#                              in /root/kestorin, as a new root login
#
# Each command inside runs in namespaces of its own (mount and process): its mounts, and every
# process it leaves behind (servers, Wine), end with it, even when the script itself is killed.
# Downloaded packages stay in $fresh_cache on the host (debootstrap's and apt's), so a second
# run downloads only what is new.
#
# The packages come from where this machine's own apt takes Debian 12's: the archive and the
# security archive that its sources name (/etc/apt/sources.list, /etc/apt/sources.list.d),
# through its apt proxy if it has one, so that a machine behind a local mirror or a proxy works
# as it is. KV_FRESH_MIRROR names another archive. Where neither names an archive for Debian 12,
# fresh_open says so and stops; where no security archive is named, the systems have none.

fresh_suite=bookworm

# The URIs of the archive and of the security archive that the apt sources of folder (an
# /etc/apt) name for suite, on one line, "-" for one that none names:
#   fresh_apt_sources /etc/apt bookworm   ->   http://mirror.example/debian http://...security
# Both formats count: one-line entries in sources.list and sources.list.d/*.list, deb822 stanzas
# in sources.list.d/*.sources; only "deb" entries, and none that is switched off (Enabled: no).
# The archive is the first source of the suite or its updates, the security archive the first
# of suite-security.
fresh_apt_sources() {
  local folder=$1 suite=$2 files=() file
  for file in "$folder/sources.list" "$folder"/sources.list.d/*.list \
    "$folder"/sources.list.d/*.sources; do
    [ -f "$file" ] && files+=("$file")
  done
  if [ ${#files[@]} -eq 0 ]; then
    echo "- -"
    return 0
  fi
  awk -v suite="$suite" '
    function take(uri, suites,   count, names, i) {
      count = split(suites, names, /[ \t]+/)
      for (i = 1; i <= count; i++) {
        if ((names[i] == suite || names[i] == suite "-updates") && archive == "") archive = uri
        if (names[i] == suite "-security" && security == "") security = uri
      }
    }
    function end_stanza(   first) {
      if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no" && uris != "") {
        split(uris, first, /[ \t]+/)
        take(first[1], suites)
      }
      types = ""; uris = ""; suites = ""; enabled = ""
    }
    FNR == 1 { end_stanza() }
    /^[ \t]*#/ { next }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[ \t]*$/) { end_stanza(); next }
      field = tolower($0); sub(/:.*/, "", field)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
      if (field == "types") types = value
      else if (field == "uris") uris = value
      else if (field == "suites") suites = value
      else if (field == "enabled") enabled = value
      next
    }
    $1 == "deb" {
      line = $0; sub(/\[[^]]*\]/, "", line)
      if (split(line, word, /[ \t]+/) >= 3) take(word[2], word[3])
    }
    END {
      end_stanza()
      print (archive == "" ? "-" : archive), (security == "" ? "-" : security)
    }
  ' "${files[@]}"
}

# Sets fresh_mirror and fresh_security, the archive and the security archive of the systems,
# from KV_FRESH_MIRROR and the apt sources of folder (an /etc/apt); either is empty where none is
# named. Fails, saying why, when there is no archive.
fresh_archives() {
  local mirror security
  read -r mirror security < <(fresh_apt_sources "$1" "$fresh_suite")
  [ "$mirror" != - ] || mirror=
  [ "$security" != - ] || security=
  fresh_mirror=${KV_FRESH_MIRROR:-$mirror}
  fresh_security=$security
  [ -n "$fresh_mirror" ] && return 0
  echo "fresh-system: the apt sources in $1 name no archive for Debian 12 ($fresh_suite);" \
    "KV_FRESH_MIRROR names one" >&2
  return 1
}

fresh_archives /etc/apt 2>/dev/null || true
fresh_proxy=
if command -v apt-config >/dev/null; then
  eval "$(apt-config shell fresh_proxy Acquire::http::Proxy)"
fi
fresh_cache=${KV_FRESH_CACHE:-/var/cache/kestorin-fresh}
fresh_scratch=
# The ids of the commands running in the systems, and only while they run: once a command has
# ended, the system may give its id to any other process.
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
  fresh_runs=()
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

# The scratch folders that earlier runs left behind when they were killed outright (SIGKILL, a
# machine stopped), where no exit trap runs. A run holds a lock on its folder's .held for as long
# as it or any process it started lives, so a folder whose lock is free is nobody's. A folder
# without one (a run killed before it took it) goes once it is a minute old, if no process has
# its root or working folder inside it.
fresh_sweep() {
  local root=$1 folder entered
  # The root and working folder of every process, read once by one program: a shell loop over
  # /proc can take longer than the minute a new folder is spared.
  entered=$'\n'$(find /proc/[0-9]*/root /proc/[0-9]*/cwd -maxdepth 0 -printf '%l\n' \
    2>/dev/null || true)$'\n'
  for folder in "$root"/kestorin-fresh.*; do
    [ -d "$folder" ] || continue
    if [ -e "$folder/.held" ]; then
      flock -n "$folder/.held" true 2>/dev/null || continue
    else
      [ -n "$(find "$folder" -maxdepth 0 -mmin +1)" ] || continue
    fi
    case "$entered" in
      *$'\n'"$folder"$'\n'* | *$'\n'"$folder"/*) continue ;;
    esac
    grep -q " $folder/" /proc/self/mounts && continue
    echo "fresh-system: removing $folder, left by a run that was killed" >&2
    rm -rf --one-file-system "$folder"
  done
}

fresh_open() {
  fresh_archives /etc/apt || return 1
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
  fresh_sweep "${KV_FRESH_SCRATCH:-/var/tmp}"
  fresh_scratch=$(mktemp -d "${KV_FRESH_SCRATCH:-/var/tmp}/kestorin-fresh.XXXXXX")
  exec {fresh_held}>"$fresh_scratch/.held"
  flock -n "$fresh_held"
  trap fresh_close EXIT
  trap 'exit 130' INT TERM HUP
}

fresh_base() {
  local base=$fresh_scratch/base
  # debootstrap fetches with wget, which takes the proxy from the environment.
  http_proxy=${http_proxy:-$fresh_proxy} timeout 900 debootstrap --variant=minbase \
    --cache-dir="$fresh_cache/debootstrap" "$fresh_suite" "$base" "$fresh_mirror" \
    >"$fresh_scratch/debootstrap.log" 2>&1 || {
    echo "fresh-system: debootstrap failed: $(grep -m 1 '^E:' "$fresh_scratch/debootstrap.log" ||
      tail -n 1 "$fresh_scratch/debootstrap.log")" >&2
    return 1
  }
  # The sources of an installed Debian 12: the release, its updates and its security fixes.
  printf 'deb %s %s main\n' "$fresh_mirror" "$fresh_suite" "$fresh_mirror" "$fresh_suite-updates" \
    >"$base/etc/apt/sources.list"
  if [ -n "$fresh_security" ]; then
    printf 'deb %s %s main\n' "$fresh_security" "$fresh_suite-security" >>"$base/etc/apt/sources.list"
  fi
  if [ -n "$fresh_proxy" ]; then
    printf 'Acquire::http::Proxy "%s";\n' "$fresh_proxy" >"$base/etc/apt/apt.conf.d/01proxy"
  fi
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  # An installed Debian 12 names the machine's own addresses in /etc/hosts (its installer writes
  # the file); debootstrap leaves it out, and without it "localhost" resolves to nothing.
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' \
    >"$base/etc/hosts"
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
  local root=$1 run status=0
  shift
  # Inside a mount namespace of its own the system gets /proc, /sys, the host's /dev and the
  # package cache; they vanish with the namespace. --kill-child takes the namespace's first
  # process, and so every process in it, down with this one. It runs in the background so that
  # a signal to this script is handled at once, not once the command has ended. The command
  # goes through as a list, never as a text to split again.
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
      bash -c "cd /root/kestorin 2>/dev/null || cd /root; exec \"\$@\"" fresh-command "$@"
  ' fresh-run "$root" "$fresh_cache/apt" "$@" &
  run=$!
  fresh_runs+=("$run")
  wait "$run" || status=$?
  fresh_ended "$run"
  return "$status"
}

# Forgets the id of a command that has ended.
fresh_ended() {
  local kept=() id
  for id in "${fresh_runs[@]}"; do
    [ "$id" = "$1" ] || kept+=("$id")
  done
  fresh_runs=("${kept[@]}")
}
