#!/usr/bin/env bash
# The core library must stay free of the GUI: no file under src/core/ may include a wxWidgets
# header, a GL header, or anything from src/gui/ or src/platform/. Prints each offending line
# and fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
gui_headers=$(cd src/gui && find . -name '*.h' -printf '%P\n' | sed 's/[.]/[.]/g' | paste -sd'|' -)
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](wx/|GL/|GLES|EGL/|glad|platform/'
[ -n "$gui_headers" ] && pattern+="|$gui_headers"
pattern+=')'
if offending=$(grep -rnE "$pattern" src/core); then
  echo "src/core/ must not include GUI, GL or platform headers:" >&2
  echo "$offending" >&2
  exit 1
fi
echo "layer check: src/core includes no GUI, GL or platform header"
