#!/usr/bin/env bash
# Installs what the build and the tests need, only what is missing. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config git curl ca-certificates
  googletest libgtest-dev libgmock-dev
  nlohmann-json3-dev libyaml-dev libssl-dev libbrotli-dev libcurl4-openssl-dev libsodium-dev libsecret-1-dev libpng-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libdbusmenu-glib-dev
  webkit2gtk-driver xvfb xauth dbus dbus-x11 at-spi2-core gnome-keyring x11-utils libglib2.0-bin imagemagick
  chromium chromium-driver fonts-dejavu-core
  clang libclang-rt-14-dev iproute2 nodejs npm
  nginx xclip xdotool libicu-dev
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    case "$p" in
      nodejs|npm) command -v "${p/nodejs/node}" >/dev/null 2>&1 && continue ;;
    esac
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm dependencies from the lock file, only when it changed since the last install
if [ -f package-lock.json ]; then
  stamp=node_modules/.dezavu-lock.sha256
  want=$(sha256sum package-lock.json | cut -d' ' -f1)
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    npm ci --no-audit --no-fund
    echo "$want" > "$stamp"
  fi
fi
