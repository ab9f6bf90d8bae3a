# Sourced by the scripts that run Node: puts the Node that scripts/setup.sh installed into .tools/node (when the
# system Node is too old for the locked web packages) first on PATH.
_dezavu_node_bin="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node/bin"
if [ -x "$_dezavu_node_bin/node" ]; then
  case ":$PATH:" in
    *":$_dezavu_node_bin:"*) ;;
    *) export PATH="$_dezavu_node_bin:$PATH" ;;
  esac
fi
unset _dezavu_node_bin
