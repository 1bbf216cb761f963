#!/usr/bin/env bash
# The layers of the code, checked on every include line:
# - the core library (src/core/) stays free of the GUI: no file under it may include a wxWidgets
#   header, a GL header, or anything from src/gui/ or src/platform/;
# - inside the core each folder includes only from itself and the folders the table below allows
#   it, so that the plain records sit below the operations and no two folders need each other.
# Headers of OpenCASCADE and the standard library (<...>) are not folders of ours and are free.
# Prints file:line of each offending include and fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Each core folder and the folders it may include from, lowest first. A new folder must be added
# here (the check fails on a folder it does not know).
declare -A allowed=(
  [settings]=""
  [geometry]="settings"
  [records]="settings geometry"
  [import]="settings geometry records"
  [fixture]="settings geometry records import"
  [mould]="settings geometry records import fixture"
  [scene]="settings geometry records import fixture mould"
  [project]="settings geometry records import fixture mould scene"
)

failed=0

gui_headers=""
if [ -d src/gui ]; then
  gui_headers=$(cd src/gui && find . -name '*.h' -printf '%P\n' | sed 's/[.]/[.]/g' | paste -sd'|' -)
fi
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](wx/|GL/|GLES|EGL/|glad|platform/'
[ -n "$gui_headers" ] && pattern+="|$gui_headers"
pattern+=')'
if offending=$(grep -rnE "$pattern" src/core); then
  echo "src/core/ must not include GUI, GL or platform headers:" >&2
  echo "$offending" >&2
  failed=1
fi

# Folders of the core that the table does not name.
for dir in src/core/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "src/core/$folder/ has no entry in the layer table of scripts/check-layers.sh" >&2
    failed=1
  fi
done

# Every quoted include of a core folder, as file:line:folder, checked against the table.
against=""
while IFS=: read -r file line target; do
  folder=${file#src/core/}
  folder=${folder%%/*}
  [ "$target" = "$folder" ] && continue
  [ -d "src/core/$target" ] || continue
  [ -z "${allowed[$folder]+set}" ] && continue
  case " ${allowed[$folder]} " in
    *" $target "*) ;;
    *) against+="$file:$line: $folder/ may not include $target/"$'\n' ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' src/core |
         sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([A-Za-z0-9_]+)\/.*/\1:\2:\3/')
if [ -n "$against" ]; then
  echo "includes against the layer table (a folder includes only from the ones listed for it):" >&2
  printf '%s' "$against" >&2
  failed=1
fi

[ "$failed" = 0 ] || exit 1
echo "layer check: src/core includes no GUI, GL or platform header, and every include follows the layer table"
