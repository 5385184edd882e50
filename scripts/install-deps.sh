#!/usr/bin/env bash
# Installs what building, running and testing Lorvenda ZQ need on Debian 12, and only what is missing.
# Idempotent: a second run installs nothing. Needs root (or sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-declarative-dev qt6-speech-dev qt6-speech-flite-plugin qt6-speech-speechd-plugin
  qt6-image-formats-plugins libqt6svg6 qt6-svg-dev libwmf-dev libemf2svg-dev
  libxkbcommon-dev fonts-dejavu-core xvfb xauth x11-utils poppler-utils
  libarchive-dev 7zip p7zip-full libzip-dev zip unzip libzstd-dev
  libhunspell-dev hunspell-en-us hunspell-de-de libxml2-dev libcurl4-openssl-dev libssl-dev openssl
  libcpp-httplib-dev libsqlite3-dev lintian appstream
  ca-certificates python3 xdg-utils libgtest-dev libbenchmark-dev clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
