#!/usr/bin/env bash
# Writes screenshots to look at (not a test) into e2e/artifacts/: in Chromium the profile screen (light, dark, empty),
# the desktop rail and update dialog (light, dark), the sign-in page (form, registration, recovery, the empty shell),
# the chat list (also from its snapshot, updating) and an open chat, a conversation in the message timeline, one with
# attachments and the bubble's cards with the delivery popover, every rich message block, object cards and the
# reference assistant, the message menu, the pinned-messages bar and the forward picker, a group's comments buttons
# and drawer, the chat window's status strips and audio players, the chat's side panel, the customer card and
# history, the answer debug drawer, bot keyboards and mini apps (the quick form too), the chat list header (its featured entries collapsed and pulled open), bots view and join dialogs,
# article messages, every builder form field kind and the conversation workflow panel (light, dark); the real app's window on a virtual display without a compositor (light, dark);
# and into e2e/artifacts/first-hour/ what a new user meets first (a server that does not answer, sign-in with an
# error, the messengers' marks) at 1440×900 and 960×700.
# Every writer runs, also after one failed; the failed ones are named at the end and make the run fail.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
[ -f dist-desktop/index-desktop.html ] || bash scripts/web-build.sh || exit 1
DEZAVU_BIN=$(realpath "${DEZAVU_BIN:-${BUILD_DIR:-build}/native/dezavu}")
export DEZAVU_BIN
. scripts/test-home.sh
failed=()

write() {  # NAME COMMAND…
  local name=$1; shift
  echo "=== screenshots: $name"
  "$@" || { echo "=== screenshots: $name FAILED"; failed+=("$name"); }
}

for writer in profile-screen desktop-rail signin chat-list timeline bubble-files bubble-cards rich-messages objects first-hour chat-reads chat-header message-menu comments status-strips side-panel customer-card customer-blocks help-desk answer-debug keyboards chat-list-header featured-pull articles builder-fields conversation-workflow connectors builder-table quick-form builder-form-host; do
  write "$writer" node "e2e/screenshots/$writer.mjs"
done
write app-window xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session --dbus-daemon="$PWD/scripts/quiet-dbus-daemon" -- node e2e/screenshots/app-window.mjs

if ((${#failed[@]})); then
  echo "screenshots: these writers failed: ${failed[*]}"
  exit 1
fi
echo "screenshots: all written to e2e/artifacts/"
