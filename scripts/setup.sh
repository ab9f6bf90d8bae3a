#!/usr/bin/env bash
# Installs what one purpose needs, only what is missing. Idempotent.
#   scripts/setup.sh run     building and running the app (make run, make build)
#   scripts/setup.sh test    and the test toolchain: linters, browsers, the Windows cross build and wine (make test)
#   scripts/setup.sh bench   and what the benchmarks drive: Chromium, nginx, wrk, WebKitWebDriver (make bench)
set -euo pipefail
cd "$(dirname "$0")/.."
purpose=${1:-run}

RUN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git curl ca-certificates
  googletest libgtest-dev libgmock-dev
  nlohmann-json3-dev libyaml-dev libssl-dev libbrotli-dev libcurl4-openssl-dev libsodium-dev libsecret-1-dev libpng-dev
  libgtk-3-dev libegl-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libdbusmenu-glib-dev libicu-dev
  xvfb xauth dbus dbus-x11 at-spi2-core fonts-dejavu-core fonts-noto-color-emoji
  # WebKitGTK's WebRTC (the softphone): webrtcbin, the ICE agent and the Opus/RTP elements.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice
)
TEST_PACKAGES=(
  clang-format clang-tidy-19 clang libclang-rt-14-dev
  webkit2gtk-driver gnome-keyring x11-utils libglib2.0-bin imagemagick openbox xdotool xclip iproute2
  chromium chromium-driver
  g++-mingw-w64-x86-64-posix wine wine64
)
BENCH_PACKAGES=(chromium nginx wrk x11-utils xdotool webkit2gtk-driver)

case $purpose in
  run) APT_PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) APT_PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  bench) APT_PACKAGES=("${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test|bench]" >&2; exit 2 ;;
esac

# One dpkg-query for the whole list: its answer names the installed ones.
mapfile -t installed < <(dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null |
  awk '/ install ok installed$/ {print $1}')
missing=()
for p in "${APT_PACKAGES[@]}"; do
  [[ " ${installed[*]} " == *" $p "* ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      cat >&2 <<MSG
setup: these Debian packages are missing: ${missing[*]}
setup: installing them needs root, this user is not root and sudo is not installed.
setup: install them as root, then run make again:
  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'
MSG
      exit 1
    fi
    SUDO=sudo
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # Packages that bring a system service (nginx) are installed without starting it: the benchmarks start their
  # own server on a port of their own. A policy-rc.d that refuses every start stands in while apt runs.
  policy=/usr/sbin/policy-rc.d own_policy=
  if [ ! -e "$policy" ]; then
    $SUDO sh -c "printf '#!/bin/sh\nexit 101\n' > $policy && chmod 755 $policy"
    own_policy=1
    trap '$SUDO rm -f "$policy"' EXIT
  fi
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  if [[ " ${missing[*]} " == *" nginx "* ]] && [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --quiet nginx || true
  fi
  if [ -n "$own_policy" ]; then
    $SUDO rm -f "$policy"
    trap - EXIT
  fi
fi

# Node: the locked web packages need $NODE_MIN or newer. Debian 12's own nodejs is older, so when the system
# Node is missing or too old a pinned Node (and npm) from the npm registry's binary packages goes to .tools/node,
# checked against the registry's sha512 integrity recorded here. scripts/node-env.sh puts it first on PATH.
# Every road uses npm $NPM_VERSION: with a new enough system Node whose npm is another version, the pinned npm
# goes to .tools/npm (run by that Node), also first on PATH.
NODE_MIN=20.19.0
NODE_VERSION=22.24.0
NPM_VERSION=10.9.4
NPM_INTEGRITY=sha512-OnUG836FwboQIbqtefDNlyR0gTHzIfwRfE3DuiNewBvnMnWEpB0VEXwBlFVgqpNzIgYo/MHh3d2Hel/pszapAA==
LOCAL_NODE=.tools/node
LOCAL_NPM=.tools/npm

node_version_ok() {  # NODE_BINARY
  local v
  v=$("$1" --version 2>/dev/null) || return 1
  v=${v#v}
  [ "$(printf '%s\n%s\n' "$NODE_MIN" "$v" | sort -V | head -n1)" = "$NODE_MIN" ]
}

fetch_verified() {  # PACKAGE VERSION INTEGRITY FILE
  local url="https://registry.npmjs.org/$1/-/$1-$2.tgz" want got
  curl -fsSL --retry 3 -o "$4" "$url" || { echo "setup: cannot download $url" >&2; exit 1; }
  want=$(printf '%s' "${3#sha512-}" | base64 -d | od -An -vtx1 | tr -d ' \n')
  got=$(sha512sum "$4" | cut -d' ' -f1)
  if [ "$got" != "$want" ]; then
    echo "setup: $1 $2 from the npm registry does not match its recorded sha512 integrity; not installed" >&2
    exit 1
  fi
}

unpack_npm() {  # TARBALL PREFIX NODE: npm into PREFIX/lib/node_modules/npm, npm and npx in PREFIX/bin run by NODE
  mkdir -p "$2/lib/node_modules/npm" "$2/bin"
  tar -xzf "$1" -C "$2/lib/node_modules/npm" --strip-components=1
  for tool in npm npx; do
    printf '#!/bin/sh\ndir=$(dirname "$(readlink -f "$0")")\nexec %s "$dir/../lib/node_modules/npm/bin/%s-cli.js" "$@"\n' \
      "$3" "$tool" >"$2/bin/$tool"
    chmod +x "$2/bin/$tool"
  done
}

install_local_npm() {
  local tmp
  echo "setup: installing npm $NPM_VERSION from the npm registry into $LOCAL_NPM (the system's is $1)"
  mkdir -p "$(dirname "$LOCAL_NPM")"
  tmp=$(mktemp -d "$(dirname "$LOCAL_NPM")/.npm-install.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  fetch_verified npm "$NPM_VERSION" "$NPM_INTEGRITY" "$tmp/npm.tgz"
  unpack_npm "$tmp/npm.tgz" "$tmp/npm" node
  echo "$NPM_VERSION" >"$tmp/npm/.dezavu-version"
  rm -rf "$LOCAL_NPM"
  mv "$tmp/npm" "$LOCAL_NPM"
  rm -rf "$tmp"
  trap - EXIT
}

install_local_node() {
  local arch integrity tmp
  case "$(uname -m)" in
    x86_64) arch=x64 integrity=sha512-vZYPlB3Ivt4JXaj4/JyQy3FOgL8BrEwEoNMhjDA5NgzfkuuoYq3alI41jqdAMjOXbTp1Uc4mLtkU4YJFeVkKIw== ;;
    aarch64) arch=arm64 integrity=sha512-+QnrFxw9BR1/ucZqYz0vDhgTJ3twG6NC0w3zzOVRdeJvSGgE09t+FWRzTz2IRL2eNUkYx22WFoA28DKqe9mLHg== ;;
    *)
      echo "setup: no Node package for $(uname -m) is pinned here; install Node $NODE_MIN or newer as \`node\` and run make again" >&2
      exit 1
      ;;
  esac
  echo "setup: installing Node $NODE_VERSION and npm $NPM_VERSION from the npm registry into $LOCAL_NODE"
  mkdir -p "$(dirname "$LOCAL_NODE")"
  tmp=$(mktemp -d "$(dirname "$LOCAL_NODE")/.node-install.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  fetch_verified "node-linux-$arch" "$NODE_VERSION" "$integrity" "$tmp/node.tgz"
  fetch_verified npm "$NPM_VERSION" "$NPM_INTEGRITY" "$tmp/npm.tgz"
  mkdir -p "$tmp/node"
  tar -xzf "$tmp/node.tgz" -C "$tmp/node" --strip-components=1
  unpack_npm "$tmp/npm.tgz" "$tmp/node" '"$dir/node"'
  echo "$NODE_VERSION $NPM_VERSION" >"$tmp/node/.dezavu-version"
  rm -rf "$LOCAL_NODE"
  mv "$tmp/node" "$LOCAL_NODE"
  rm -rf "$tmp"
  trap - EXIT
}

if [ -d "$LOCAL_NODE" ]; then
  # Once installed, the local Node stays in use and follows the pinned version.
  [ "$(cat "$LOCAL_NODE/.dezavu-version" 2>/dev/null)" = "$NODE_VERSION $NPM_VERSION" ] || install_local_node
elif ! system_node=$(command -v node) || ! node_version_ok "$system_node"; then
  if [ -n "${system_node:-}" ]; then
    echo "setup: the system Node ($("$system_node" --version)) is older than $NODE_MIN"
  else
    echo "setup: no system Node"
  fi
  install_local_node
fi
# shellcheck source=scripts/node-env.sh
. scripts/node-env.sh
node_version_ok node || { echo "setup: $(command -v node) is older than Node $NODE_MIN" >&2; exit 1; }
if [ ! -d "$LOCAL_NODE" ] && [ "$(cat "$LOCAL_NPM/.dezavu-version" 2>/dev/null)" != "$NPM_VERSION" ]; then
  npm_version=$(npm --version 2>/dev/null || echo none)
  if [ "$npm_version" != "$NPM_VERSION" ]; then
    install_local_npm "$npm_version"
    . scripts/node-env.sh
  fi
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
