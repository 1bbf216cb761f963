#!/usr/bin/env bash
# Builds the Debian package with `cpack -G DEB` into a temporary folder and checks it: name and
# architecture, dependencies computed from the binaries (wxWidgets, OpenCASCADE, GL), the
# standard layout under /usr, a desktop entry that desktop-file-validate accepts, a MIME
# definition that update-mime-database reads, and a tessavy-cli from the package that runs.
#
# Usage: package_deb.sh <build dir>
set -uo pipefail

fail() {
  echo "PACKAGE TEST FAILED: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: package_deb.sh <build dir>"
build="$(cd "$1" 2>/dev/null && pwd)" || fail "no build folder at $1"
[ -f "$build/CPackConfig.cmake" ] || fail "$build/CPackConfig.cmake is missing (configure the build first)"
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate update-mime-database; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

out="$(mktemp -d "${TMPDIR:-/tmp}/tessavy-deb.XXXXXX")" || fail "mktemp"
trap 'rm -rf "$out"' EXIT

start=$SECONDS
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" > "$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack -G DEB failed"; }
echo "cpack took $((SECONDS - start)) s"
debs=("$out"/tessavy_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls -la "$out"; fail "expected one tessavy_*.deb in $out"; }
deb="${debs[0]}"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# ---- control fields ------------------------------------------------------------------------
dpkg-deb --info "$deb" || fail "dpkg-deb --info cannot read the package"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "tessavy" ] || fail "Package is '$(field Package)', not tessavy"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends="$(field Depends)"
[ -n "$depends" ] || fail "the package has no Depends"
# One entry per line, the package name first.
names="$(tr ',' '\n' <<< "$depends" | sed 's/^ *//; s/[ (].*//')"
for pattern in '^libwxgtk3\.2-' '^libwxgtk-gl3\.2-' '^libwxbase3\.2-' '^libocct-foundation-7' \
  '^libocct-data-exchange-7' '^libocct-modeling-algorithms-7' '^(libgl1|libopengl0|libglx0)$' '^libstdc\+\+6$'; do
  grep -Eq "$pattern" <<< "$names" || fail "Depends lacks a package matching $pattern: $depends"
done
# Computed from the binaries: versioned entries like "libc6 (>= 2.34)", no -dev packages.
grep -q '(>= ' <<< "$depends" || fail "Depends carries no version from the shared libraries: $depends"
! grep -q -- '-dev$' <<< "$names" || fail "Depends names a development package: $depends"

# ---- layout --------------------------------------------------------------------------------
contents="$(dpkg-deb --contents "$deb")" || fail "dpkg-deb --contents failed"
paths="$(awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' <<< "$contents")"
for p in ./usr/bin/tessavy ./usr/bin/tessavy-cli \
  ./usr/share/tessavy/res/icons/resize.svg ./usr/share/tessavy/res/logos/logo-icon-nobackground.svg \
  "./usr/share/tessavy/fixtures/default/Standard Block 120x40x120.fixture" \
  ./usr/share/tessavy/fixtures/default/half_a.step ./usr/share/tessavy/fixtures/default/half_b.step \
  ./usr/share/tessavy/examples/gear_blank.stl ./usr/share/applications/tessavy.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tessavy.svg ./usr/share/mime/packages/tessavy.xml; do
  grep -qxF "$p" <<< "$paths" || { echo "$paths"; fail "the package lacks $p"; }
done
# Nothing outside /usr/bin and /usr/share, and nothing of a build beside the executables.
stray="$(grep -Ev '^\./$|^\./usr/$|^\./usr/bin/(tessavy|tessavy-cli)?$|^\./usr/share/' <<< "$paths")"
[ -z "$stray" ] || fail "unexpected entries in the package: $stray"

# ---- files -------------------------------------------------------------------------------
root="$out/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
desktop="$root/usr/share/applications/tessavy.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects tessavy.desktop"
grep -qx 'Exec=tessavy %f' "$desktop" || fail "the desktop entry does not run 'tessavy %f'"
grep -qx 'Icon=tessavy' "$desktop" || fail "the desktop entry does not name the tessavy icon"
grep -q '^MimeType=.*application/x-tessavy-project;' "$desktop" || fail "the desktop entry lacks the project type"
grep -q '^MimeType=.*application/x-tessavy-fixture;' "$desktop" || fail "the desktop entry lacks the fixture type"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/tessavy.svg" || fail "the icon is not an SVG"

# The MIME definition as the desktop's database reads it.
mkdir -p "$out/mime/packages"
cp "$root/usr/share/mime/packages/tessavy.xml" "$out/mime/packages/"
# (With the folder in XDG_DATA_HOME the tool does not add a note that the folder is not searched.)
XDG_DATA_HOME="$out" update-mime-database "$out/mime" > "$out/mime.log" 2>&1 ||
  { cat "$out/mime.log"; fail "update-mime-database failed"; }
[ ! -s "$out/mime.log" ] || { cat "$out/mime.log"; fail "update-mime-database complained about tessavy.xml"; }
grep -q ':application/x-tessavy-project:\*\.tvp$' "$out/mime/globs2" || fail "*.tvp is not a Tessavy project"
grep -q ':application/x-tessavy-fixture:\*\.fixture$' "$out/mime/globs2" || fail "*.fixture is not a Tessavy fixture"

# The packaged command-line tool runs and reads the packaged example part.
cli="$("$root/usr/bin/tessavy-cli" inspect "$root/usr/share/tessavy/examples/gear_blank.stl" 2>&1)" ||
  { echo "$cli"; fail "the packaged tessavy-cli failed"; }
grep -qx 'triangles: 3840' <<< "$cli" || { echo "$cli"; fail "the packaged tessavy-cli misread the example part"; }
echo "package test passed"
