# Sourced by the runners that start the app or a browser on a session bus: the whole run gets a temporary HOME
# and XDG folders, so nothing started on the bus on demand (the keyring daemon, for one) sees the user's files.
DEZAVU_TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/dezavu-test-home.XXXXXX")
export HOME=$DEZAVU_TEST_HOME
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$HOME/.runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DEZAVU_BUS_LOG=$HOME/session-bus.log
trap 'rm -rf "$DEZAVU_TEST_HOME"' EXIT
