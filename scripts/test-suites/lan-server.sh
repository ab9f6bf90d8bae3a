#!/usr/bin/env bash
# Black-box check of the LAN server: commands through `dezavu-invoke --repl`, the peer protocol through curl
# on 127.0.0.1, then 2,000 downloads from 50 concurrent curl loops. Bounded: well under 30 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
INVOKE=${DEZAVU_INVOKE:-$BUILD_DIR/native/dezavu-invoke}
[ -x "$INVOKE" ] || { echo "lan-server: $INVOKE is missing (build first)"; exit 1; }

work=$(mktemp -d)
trap 'kill "$REPL_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache TMPDIR=$work/tmp HOME=$work/home
mkdir -p "$TMPDIR" "$HOME"

fail() { echo "lan-server: FAIL: $*"; cat "$work/repl.err" 2>/dev/null; exit 1; }
json_field() { grep -o "\"$1\":\"\?[^\",}]*" | head -1 | sed 's/.*:"\{0,1\}//'; }

coproc REPL { exec timeout 60 "$INVOKE" --repl 2>"$work/repl.err"; }
REPL_PID=$REPL_PID
call() {
  echo "$1" >&"${REPL[1]}"
  IFS= read -r line <&"${REPL[0]}"
  echo "$line"
}

printf 'hello, lan peer' > "$work/hello.txt"
expected_sha=$(sha256sum "$work/hello.txt" | cut -d' ' -f1)
offer=$(call "qz_lan_p2p_create_offer_from_bytes {\"fileName\":\"hello.txt\",\"bytes\":[$(od -An -tu1 -v "$work/hello.txt" | xargs | tr ' ' ',')]}")
case $offer in '{"ok":'*) ;; *) fail "create offer: $offer" ;; esac
id=$(json_field offerId <<<"$offer")
token=$(json_field token <<<"$offer")
[ "$(json_field sha256 <<<"$offer")" = "$expected_sha" ] || fail "offer hash"
status=$(call "qz_lan_p2p_status {}")
port=$(json_field port <<<"$status")
[ "$(json_field running <<<"$status")" = true ] || fail "server not running: $status"
base=http://127.0.0.1:$port
url="$base/dezavu/p2p/file/$id?token=$token"

# Whole, ranged and HEAD downloads.
curl -s -D "$work/head" -o "$work/got" "$url"
[ "$(sha256sum < "$work/got" | cut -d' ' -f1)" = "$expected_sha" ] || fail "whole download"
grep -qi "^X-DeZavu-Sha256: $expected_sha" "$work/head" || fail "hash header"
[ "$(curl -s -r 7-10 "$url")" = "lan " ] || fail "range body"
curl -s -r 7- -D - -o /dev/null "$url" | grep -q "^Content-Range: bytes 7-14/15" || fail "content range"
head_out=$(curl -s -I "$url")
grep -q "^HTTP/1.1 200 OK" <<<"$head_out" && grep -q "^Content-Length: 15" <<<"$head_out" || fail "HEAD"

# Machine error codes.
check() {  # method url status err
  local body code
  body=$(curl -s -X "$1" -w ' %{http_code}' "$2")
  code=${body##* }
  [ "$code" = "$3" ] && [[ $body == *"\"err\":\"$4\""* ]] || fail "$1 $2 -> $body"
}
check GET "$base/dezavu/p2p/file/$id?token=wrong" 403 bad_token
check GET "$base/dezavu/p2p/file/$id" 403 bad_token
check GET "$base/dezavu/p2p/file/unknown?token=$token" 404 offer_not_found
check POST "$url" 405 method_not_allowed
check GET "$base/dezavu/nothing" 404 not_found
curl -s "$base/dezavu/presence" | grep -q '"service":"presence"' || fail "presence"

# Load: 2,000 requests from 50 concurrent clients; no failure and no descriptor left behind.
repl_pid=$(pgrep -P "$REPL_PID" -x dezavu-invoke || echo "$REPL_PID")
fds_before=$(ls /proc/"$repl_pid"/fd | wc -l)
seq 2000 | xargs -P 50 -n 40 sh -c 'for i; do curl -s -o /dev/null -w "%{http_code}\n" "$0"; done' "$url" > "$work/codes"
[ "$(grep -c '^200$' "$work/codes")" = 2000 ] || fail "load: $(sort "$work/codes" | uniq -c | xargs)"
# The server closes each connection once its client is gone: wait for that (bounded), then compare.
for _ in $(seq 100); do
  fds_after=$(ls /proc/"$repl_pid"/fd | wc -l)
  [ "$fds_after" = "$fds_before" ] && break
  sleep 0.1
done
[ "$fds_after" = "$fds_before" ] || fail "descriptors $fds_before -> $fds_after"

# Revoke deletes the temporary copy; stop leaves the server stopped.
path=$(json_field localPath <<<"$offer")
revoked=$(call "qz_lan_p2p_revoke_offer {\"offerId\":\"$id\"}")
[[ $revoked == *'"offersCount":0'* ]] || fail "revoke: $revoked"
[ ! -e "$path" ] || fail "temporary copy kept after revoke"
check GET "$url" 404 offer_not_found
stopped=$(call "qz_lan_p2p_stop_server {}")
[[ $stopped == *'"running":false'* ]] || fail "stop: $stopped"
echo "lan-server: passed"
