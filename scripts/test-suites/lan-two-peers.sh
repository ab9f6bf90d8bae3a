#!/usr/bin/env bash
# Two DE Zavu peers in two network namespaces joined by a veth pair: the sender stages a 50 MiB file
# and offers it, the receiver probes the sender's presence URL and downloads the offer, and the
# received file's SHA-256 is compared with the sent one's. Where network namespaces are unavailable it reports
# itself skipped with exit code 77 (scripts/test-all.sh counts that as skipped, not passed).
set -uo pipefail
cd "$(dirname "$0")/../.."
. scripts/node-env.sh

INVOKE=${DEZAVU_INVOKE:-${BUILD_DIR:-build}/native/dezavu-invoke}
SIZE=$((50 * 1024 * 1024))
NS_A="dzv-peer-a-$$"
NS_B="dzv-peer-b-$$"
VETH_A="dzv$$a"
VETH_B="dzv$$b"
# A private /30 of our own inside the namespaces; nothing outside them sees it.
ADDR_A=10.213.7.1
ADDR_B=10.213.7.2

skip() { echo "lan-two-peers: skipped: $*"; exit 77; }
fail() { echo "lan-two-peers: FAILED: $*"; [ -n "${WORK:-}" ] && tail -n 20 "$WORK"/*.log 2>/dev/null; exit 1; }

[ -x "$INVOKE" ] || fail "dezavu-invoke not found at $INVOKE (build first)"
command -v ip >/dev/null 2>&1 || skip "the ip tool is not installed"
command -v node >/dev/null 2>&1 || fail "node is needed to read the JSON answers"
ip netns add "$NS_A" 2>/dev/null || skip "network namespaces are not available here (ip netns add failed; needs root)"

WORK=$(mktemp -d /tmp/dzv-two-peers.XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  ip netns del "$NS_A" 2>/dev/null
  ip netns del "$NS_B" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
# The whole run is bounded: a watchdog ends it after 60 s (and takes its sleep along when it is ended).
(
  trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep 60 & nap=$!
  wait "$nap"
  echo "lan-two-peers: FAILED: time limit of 60 s reached"
  kill -TERM $$
) 2>/dev/null &
WATCHDOG=$!
PIDS+=("$WATCHDOG")

ip netns add "$NS_B" || fail "cannot create a second namespace"
ip link add "$VETH_A" type veth peer name "$VETH_B" || skip "veth pairs are not available here"
ip link set "$VETH_A" netns "$NS_A" && ip link set "$VETH_B" netns "$NS_B" || fail "cannot move the veth ends"
ip -n "$NS_A" addr add "$ADDR_A/30" dev "$VETH_A" && ip -n "$NS_B" addr add "$ADDR_B/30" dev "$VETH_B" || fail "addresses"
for ns in "$NS_A" "$NS_B"; do ip -n "$ns" link set lo up; done
ip -n "$NS_A" link set "$VETH_A" up && ip -n "$NS_B" link set "$VETH_B" up || fail "links up"

# One dezavu-invoke --repl per namespace, each with its own home, configuration and temporary folders.
start_peer() {
  local name=$1 ns=$2 dir="$WORK/$1"
  mkdir -p "$dir/home" "$dir/config" "$dir/tmp"
  mkfifo "$dir/in" "$dir/out"
  ip netns exec "$ns" env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/home/.cache" \
    TMPDIR="$dir/tmp" "$INVOKE" --repl <"$dir/in" >"$dir/out" 2>"$WORK/$name.log" &
  PIDS+=($!)
}
start_peer sender "$NS_A"
start_peer receiver "$NS_B"
exec {S_IN}>"$WORK/sender/in" {S_OUT}<"$WORK/sender/out"
exec {R_IN}>"$WORK/receiver/in" {R_OUT}<"$WORK/receiver/out"

# ask IN OUT LINE: sends one repl line and prints the answer's "ok" value; fails on an error answer.
ask() {
  local in=$1 out=$2 line=$3 answer
  printf '%s\n' "$line" >&"$in"
  IFS= read -r -t 40 answer <&"$out" || fail "no answer to: ${line:0:80}"
  node -e 'const a = JSON.parse(process.argv[1]);
    if ("error" in a) { console.error(a.error); process.exit(1); }
    console.log(JSON.stringify(a.ok));' "$answer" || fail "error answer to: ${line:0:80}: $answer"
}
# get JSON PATH: one member of a JSON value (strings without quotes).
get() {
  node -e 'let v = JSON.parse(process.argv[1]);
    for (const k of process.argv[2].split(".").filter(Boolean)) v = v[k];
    console.log(typeof v === "string" ? v : JSON.stringify(v));' "$1" "$2"
}

head -c "$SIZE" /dev/urandom >"$WORK/payload.bin"
want=$(sha256sum "$WORK/payload.bin" | cut -d' ' -f1)
split -b 8M -d "$WORK/payload.bin" "$WORK/slice."

# Sender: stage in 8 MiB raw slices, then offer the staged file.
id=$(get "$(ask $S_IN $S_OUT 'qz_stage_file_begin {"fileName":"payload.bin"}')" "")
for slice in "$WORK"/slice.*; do
  length=$(ask $S_IN $S_OUT "@raw qz_stage_file_append_raw $slice qz-stage-id=$id")
done
[ "$length" = "$SIZE" ] || fail "staged length $length, want $SIZE"
staged=$(get "$(ask $S_IN $S_OUT "qz_stage_file_path {\"id\":\"$id\"}")" "")
offer=$(ask $S_IN $S_OUT "qz_lan_p2p_create_offer {\"sourcePath\":\"$staged\",\"fileName\":\"payload.bin\"}")
[ "$(get "$offer" sha256)" = "$want" ] || fail "offer hash differs"
identity=$(ask $S_IN $S_OUT 'qz_lan_get_device_identity {}')
url=$(node -e 'const o = JSON.parse(process.argv[1]);
  const u = o.urls.find((x) => x.startsWith("http://" + process.argv[2] + ":")); if (u) console.log(u);' "$offer" "$ADDR_A")
[ -n "$url" ] || fail "the offer has no URL on $ADDR_A: $(get "$offer" urls)"
port=${url#http://$ADDR_A:}
port=${port%%/*}

# Receiver: probe the sender's presence URL across the veth pair, then download and verify.
probe=$(ask $R_IN $R_OUT "qz_lan_presence_probe {\"url\":\"http://$ADDR_A:$port/dezavu/presence\"}")
[ "$(get "$probe" ok)" = "true" ] || fail "probe: $probe"
[ "$(get "$probe" machineId)" = "$(get "$identity" machineId)" ] || fail "probe identity: $probe"
[ "$(get "$(ask $R_IN $R_OUT "qz_lan_cache_lookup {\"sha256\":\"$want\"}")" "")" = "null" ] || fail "cache not empty"
started=$(date +%s%N)
result=$(ask $R_IN $R_OUT "qz_lan_p2p_download_offer {\"url\":\"$url\",\"fileName\":\"payload.bin\",\"expectedSha256\":\"$want\",\"expectedSize\":$SIZE}")
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
saved=$(get "$result" fullPath)
[ "$(get "$result" sha256)" = "$want" ] || fail "download hash: $result"
[ "$(sha256sum "$saved" | cut -d' ' -f1)" = "$want" ] || fail "the saved file's hash differs"
[ "$(get "$(ask $R_IN $R_OUT "qz_lan_cache_lookup {\"sha256\":\"$want\",\"size\":$SIZE}")" "")" = "$saved" ] ||
  fail "the download is not in the receiver's cache"
ask $S_IN $S_OUT 'qz_lan_p2p_stop_server {}' >/dev/null

echo "lan-two-peers: 50 MiB from $ADDR_A ($NS_A) to $ADDR_B ($NS_B) in ${elapsed_ms} ms, sha256 verified"
