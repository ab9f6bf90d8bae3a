#!/bin/sh
# Runs the app for WebKitWebDriver and writes its exit code to $DEZAVU_EXIT_FILE.
"$DEZAVU_REAL_BIN" "$@"
code=$?
echo "$code" > "$DEZAVU_EXIT_FILE"
exit "$code"
