# Sourced by the build scripts: reads their one option, --server URL (or --server=URL), into
# $server; empty without it, so that a build folder made for a server before is made for none
# again. The address itself is checked when the build is configured (cmake/ServerAddress.cmake).
server_option() {
  server=
  local given=false
  while [ $# -gt 0 ]; do
    case "$1" in
      --server) [ $# -ge 2 ] || set -- "$1" ""; server=$2; given=true; shift 2 ;;
      --server=*) server=${1#--server=}; given=true; shift ;;
      *) echo "usage: $(basename "$0") [--server http://host[:port][/path]/]" >&2; exit 2 ;;
    esac
  done
  if $given && [ -z "$server" ]; then
    echo "$(basename "$0"): --server needs an address, http://host[:port][/path]/" >&2
    exit 2
  fi
}
