#!/usr/bin/env bash
# The layer check against a copy of the source tree: it passes on the untouched copy, and fails,
# naming the file and line, on one planted include of each forbidden direction (every core folder
# including each folder above it, a GUI header, a wx header, a platform header) and on a core
# folder the table does not know.
# Usage: check_layers.sh <source dir> <scratch dir>
set -uo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/scripts" "$scratch/src"
cp "$source_dir/scripts/check-layers.sh" "$scratch/scripts/"
cp -r "$source_dir/src/core" "$scratch/src/core"
mkdir -p "$scratch/src/gui"
(cd "$source_dir/src/gui" && find . -name '*.h' -exec cp --parents {} "$scratch/src/gui/" \;)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

run_check() { bash "$scratch/scripts/check-layers.sh" >"$scratch/out.txt" 2>&1; }

if ! run_check; then
  fail "the untouched copy does not pass:"
  cat "$scratch/out.txt"
fi

# Plants `line` as line 3 of a new file in `folder` and expects the check to fail naming it;
# the file is removed again, so that each plant is checked alone.
expect_rejected() {
  local folder=$1 line=$2
  local planted="src/core/$folder/PlantedInclude.cpp"
  printf '// planted by the layer test\n\n%s\n' "$line" >"$scratch/$planted"
  if run_check; then
    fail "$folder/ including with '$line' passes"
  elif ! grep -qF "$planted:3" "$scratch/out.txt"; then
    fail "$folder/ including with '$line' fails without naming $planted:3:"
    cat "$scratch/out.txt"
  fi
  rm "$scratch/$planted"
}

# The folders lowest first, as in the table; each may not include any folder after it.
order=(settings geometry records import fixture mould scene project)
for dir in "$scratch"/src/core/*/; do
  case " ${order[*]} " in
    *" $(basename "$dir") "*) ;;
    *) fail "src/core/$(basename "$dir")/ is missing from this test's folder order" ;;
  esac
done
for ((i = 0; i < ${#order[@]}; ++i)); do
  for ((j = i + 1; j < ${#order[@]}; ++j)); do
    target_header=$(cd "$scratch/src/core/${order[j]}" && ls *.h | head -1)
    expect_rejected "${order[i]}" "#include \"${order[j]}/$target_header\""
  done
done

# The GUI, wx, GL and platform headers, from the lowest and the highest core folder.
gui_header=$(cd "$scratch/src/gui" && find . -name '*.h' -printf '%P\n' | sort | head -1)
for folder in settings project; do
  expect_rejected "$folder" "#include \"$gui_header\""
  expect_rejected "$folder" "#include <wx/window.h>"
  expect_rejected "$folder" "#include <GL/gl.h>"
  expect_rejected "$folder" "  #  include \"platform/gl/GLLoader.h\""
done

# An include of a lower folder stays allowed, and so does one of the folder's own files.
printf '#include "settings/Paths.h"\n#include "records/SceneDocument.h"\n#include "scene/Arrange.h"\n' \
  >"$scratch/src/core/scene/PlantedInclude.cpp"
if ! run_check; then
  fail "allowed includes are rejected:"
  cat "$scratch/out.txt"
fi
rm "$scratch/src/core/scene/PlantedInclude.cpp"

# A folder the table does not know.
mkdir "$scratch/src/core/unlisted"
printf '#include "settings/Paths.h"\n' >"$scratch/src/core/unlisted/Thing.cpp"
if run_check || ! grep -q "src/core/unlisted/ has no entry" "$scratch/out.txt"; then
  fail "a core folder missing from the table passes"
fi
rm -r "$scratch/src/core/unlisted"

rm -rf "$scratch"
if [ "$failures" -ne 0 ]; then
  echo "$failures layer check case(s) failed"
  exit 1
fi
echo "layer check: the copy passes, and each of the planted includes fails it"
