# Sourced by the scripts that run Node: puts the Node that scripts/setup.sh installed into .tools/node (when the
# system Node is too old for the locked web packages), or the pinned npm it installed into .tools/npm (when the
# system Node is new enough but its npm is another version), first on PATH.
for _dezavu_bin in "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"/.tools/{npm,node}/bin; do
  if [ -x "$_dezavu_bin/npm" ]; then
    case ":$PATH:" in
      *":$_dezavu_bin:"*) ;;
      *) export PATH="$_dezavu_bin:$PATH" ;;
    esac
  fi
done
unset _dezavu_bin
