#!/usr/bin/env bash
# Installs the Debian 12 packages that one use of this repository needs, and nothing more:
#   install-deps.sh run     build and run the launcher (what start.sh calls)
#   install-deps.sh test    run, and the test suite on top (what test.sh calls; the default)
#   install-deps.sh bench   test, and the benchmarks on top
#   install-deps.sh windows cross-build the Windows program (what build-windows.sh calls)
#   install-deps.sh package build the Debian package of the launcher (what package.sh calls)
#   install-deps.sh mirror  build the file server's mirror tool (what make-mirror.sh calls)
# Installing needs root. Another user goes through sudo when sudo lets them; otherwise the
# script names the missing packages and the command to run as root, and ends with status 1.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libboost1.81-dev libsodium-dev libssl-dev nlohmann-json3-dev
  zlib1g-dev
)
# fonts-wine brings Tahoma, the window's font; DejaVu stands in for it where a face is missing.
# xdg-utils opens the game folder in the desktop's file browser.
launcher_packages=(fonts-wine fonts-dejavu-core xdg-utils)
# What the game needs to start: a Java runtime with AWT (LWJGL's library is linked against the
# runtime's libjawt, which the headless runtime lacks); the X libraries LWJGL's library loads and
# an OpenGL driver (Mesa's, with its software renderer where there is no GPU); and xrandr, which
# LWJGL runs to read the screen's modes: without it, opening the game's window fails.
game_packages=(default-jre libx11-6 libxcursor1 libxrandr2 libxxf86vm1 libgl1 libgl1-mesa-dri
  x11-xserver-utils)
run_packages=("${build_packages[@]}" "${launcher_packages[@]}" "${game_packages[@]}")
# nginx serves the end-to-end download tests and the download benchmark; curl is what the
# benchmark compares the launcher's download with. The Windows program is cross-built with
# mingw-w64 and tested under Wine, on an X server of the test run's own. The game-start test
# compiles a stand-in game with the JDK against Debian's LWJGL, whose library it serves as the
# game's natives, and opens the game's window on Xvfb. locales lets the tests make a Russian
# locale, under which libc-l10n's texts give the system's reasons in Russian. The package test
# makes the Debian package with CPack, whose DEB generator needs file. The mirror tool's tests
# build it with libcurl's headers.
test_packages=("${run_packages[@]}" libgtest-dev nginx-light curl locales libc-l10n file
  libcurl4-openssl-dev
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 xvfb
  openjdk-17-jdk-headless liblwjgl-java liblwjgl-java-jni)
# The Windows program: mingw-w64's compilers with the posix thread model, and the headers of the
# libraries it shares with Linux, zlib built for Windows among them.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libboost1.81-dev nlohmann-json3-dev
  libz-mingw-w64-dev)
# The Debian package: the build, dpkg-shlibdeps (in dpkg-dev), which finds the run-time
# packages of the libraries the program links against, and file, which CPack's DEB generator
# runs on every installed file.
package_packages=("${build_packages[@]}" dpkg-dev file)
# The mirror tool of the file server's operator: the build, and libcurl, which fetches from the
# official servers over HTTPS against the system's certificate authorities.
mirror_packages=("${build_packages[@]}" libcurl4-openssl-dev ca-certificates)
# The start-up benchmark shows the window on a virtual X server (xvfb-run needs xauth) and
# watches for it with xcb.
bench_packages=("${test_packages[@]}" xvfb xauth libxcb1-dev)

# The package that brings nginx's system service. Tests start nginx themselves, as the user, on
# ports of their own; the web server on port 80 that the package would start and enable at boot
# is never wanted.
web_server_package=nginx-common
web_server_service=nginx

usage() {
  echo "usage: $0 [run|test|bench|windows|package|mirror]" >&2
  exit 2
}

[ $# -le 1 ] || usage
set_name=${1:-test}
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  bench) packages=("${bench_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  mirror) packages=("${mirror_packages[@]}") ;;
  *) usage ;;
esac

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  is_installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

if [ "$(id -u)" -ne 0 ]; then
  # sudo -n never asks for a password, so a run without a terminal (or without sudo rights)
  # ends here with a plain answer instead of a prompt that cannot be answered.
  if command -v sudo >/dev/null 2>&1; then
    if sudo -n true 2>/dev/null; then
      exec sudo -n -- "$self" "$set_name"
    fi
    reason="$(id -un) cannot use sudo here without a password"
  else
    reason="sudo is not installed"
  fi
  {
    echo "install-deps.sh: missing packages: ${missing[*]}"
    echo "install-deps.sh: installing them needs root ($reason)."
    echo "Run this as root (in a root shell, or through su -c '...'), then start again:"
    echo "  $(printf '%q' "$self") $set_name"
  } >&2
  exit 1
fi

# From here on, as root.

# A web server package installed now is kept from starting: Debian's maintainer scripts start
# services through invoke-rc.d and deb-systemd-invoke, which both ask /usr/sbin/policy-rc.d
# first and leave the service alone on 101. A policy that is already there is the
# administrator's and stays as it is; the service is stopped afterwards instead.
policy=/usr/sbin/policy-rc.d
fresh_web_server=false
placed_policy=false
for p in "${missing[@]}"; do
  if [ "$p" = nginx-light ] && ! is_installed "$web_server_package"; then
    fresh_web_server=true
  fi
done
remove_policy() {
  if $placed_policy; then
    rm -f "$policy"
    placed_policy=false
  fi
}
trap remove_policy EXIT
trap 'exit 130' INT TERM HUP
if $fresh_web_server && [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# Placed by install-deps.sh while it installs packages; no service starts.\nexit 101\n' \
    >"$policy"
  chmod 755 "$policy"
  placed_policy=true
fi

apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
remove_policy

if $fresh_web_server; then
  # The package enabled the service for the next boot: for systemd through a link below
  # /etc/systemd/system, for sysvinit through S links in /etc/rc?.d. Both are taken back the
  # way an administrator would, which the package's later upgrades leave as they are.
  if command -v systemctl >/dev/null 2>&1; then
    if [ -d /run/systemd/system ]; then
      systemctl disable --now --quiet "$web_server_service.service"
    else
      systemctl disable --quiet "$web_server_service.service"
    fi
  fi
  update-rc.d "$web_server_service" disable >/dev/null
  # Without systemd, an administrator's policy may still have let the init script start it.
  if [ ! -d /run/systemd/system ] && "/etc/init.d/$web_server_service" status >/dev/null 2>&1; then
    "/etc/init.d/$web_server_service" stop
  fi
  echo "install-deps.sh: $web_server_service was installed for the tests; its system service" \
    "is left stopped and disabled." >&2
fi
