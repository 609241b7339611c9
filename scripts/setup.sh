#!/usr/bin/env bash
# Installs the Debian packages Shell builds and tests with, skipping those already present.
# As root it runs apt-get; otherwise it prints the exact command to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libluajit-5.1-dev lua-cjson lua-cjson-dev
  libsqlite3-dev libcurl4-openssl-dev
  libzip-dev zipcmp zipmerge ziptool
  libpugixml-dev nlohmann-json3-dev libpcre2-dev libssl-dev
  libpng-dev libstb-dev libsndfile1-dev libsdl2-dev libcpp-httplib-dev libtinyobjloader-dev
  default-jdk-headless
  xvfb xauth nginx libarchive-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "shell setup: missing packages; run as root:" >&2
  echo "  $cmd" >&2
  exit 1
fi
echo "shell setup: installing ${missing[*]}" >&2
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
