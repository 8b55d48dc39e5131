#!/usr/bin/env bash
# Runs the Windows program's end-to-end test (window_e2e_test.exe) under Wine, with nginx
# serving a scratch mirror on two loopback ports, one for each file server:
#   run-window-e2e.sh <wine-run.sh> <window_e2e_test.exe> [test arguments]
# with KV_LAUNCHER_FILE naming Kestorin.exe, KV_STAND_IN_FILE the Java stand-in, KV_OLD_JAVA_FILE
# the older Java's and KV_NATIVE_FILE the native library that one loads. The test
# fills the mirror itself; here nginx is started, told where to look, and stopped.
set -euo pipefail
runner=$1 test=$2
shift 2
launcher=${KV_LAUNCHER_FILE:?} standIn=${KV_STAND_IN_FILE:?}
oldJava=${KV_OLD_JAVA_FILE:?} native=${KV_NATIVE_FILE:?}
nginx=/usr/sbin/nginx
[ -x "$nginx" ] || { echo "$nginx is missing: install nginx-light" >&2; exit 1; }

scratch=$(mktemp -d)
nginx_pid=
stop() {
  if [ -n "$nginx_pid" ]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop EXIT
mkdir -p "$scratch/mirror" "$scratch/logs" "$scratch/temp"

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Two ports nobody uses, tried again should another program take one meanwhile.
for attempt in 1 2 3 4 5; do
  ports=()
  while [ ${#ports[@]} -lt 2 ]; do
    port=$((20000 + RANDOM % 40000))
    accepts "$port" || ports+=("$port")
  done
  {
    echo "daemon off; master_process off;"
    # As root (CI), nginx would hand the files to a user that may not read the scratch folder.
    [ "$(id -u)" -eq 0 ] && echo "user root;"
    echo "pid $scratch/logs/nginx.pid; error_log $scratch/logs/error.log warn;"
    echo "events { worker_connections 64; }"
    echo "http { access_log off; default_type application/octet-stream;"
    for temp in client_body proxy fastcgi uwsgi scgi; do echo "${temp}_temp_path $scratch/temp/$temp;"; done
    for port in "${ports[@]}"; do echo "server { listen 127.0.0.1:$port; root $scratch/mirror; }"; done
    echo "}"
  } >"$scratch/nginx.conf"
  "$nginx" -p "$scratch/" -c "$scratch/nginx.conf" -e "$scratch/logs/error.log" &
  nginx_pid=$!
  for _ in $(seq 100); do
    accepts "${ports[0]}" && accepts "${ports[1]}" && break
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.05
  done
  if accepts "${ports[0]}" && accepts "${ports[1]}"; then break; fi
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=
done
[ -n "$nginx_pid" ] || { echo "nginx did not start:" >&2; cat "$scratch/logs/error.log" >&2; exit 1; }

# Wine's drive Z: is the root of this machine's file system.
windows() { local path; path=$(realpath "$1"); echo "Z:${path//\//\\}"; }
export KV_LAUNCHER KV_STAND_IN KV_OLD_JAVA KV_NATIVE KV_MIRROR KV_FILES_URL KV_NATIVES_URL
export KV_MISSING_URL
KV_LAUNCHER=$(windows "$launcher")
KV_STAND_IN=$(windows "$standIn")
KV_OLD_JAVA=$(windows "$oldJava")
KV_NATIVE=$(windows "$native")
KV_MIRROR=$(windows "$scratch/mirror")
KV_FILES_URL="http://127.0.0.1:${ports[0]}/Minecraft.Download/"
KV_NATIVES_URL="http://127.0.0.1:${ports[1]}/Snapshots/natives/"
KV_MISSING_URL="http://127.0.0.1:${ports[0]}/missing/"
"$runner" "$test" "$@"
