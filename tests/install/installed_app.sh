#!/usr/bin/env bash
# The installed program as a user meets it: `cmake --install` into a staging prefix, made
# read-only, then
#  - the installed tessavy-cli inspects the installed example part;
#  - the installed tessavy starts with HOME in a fresh temporary folder (XDG_CONFIG_HOME unset,
#    XDG_DATA_HOME set), finds its icons and the bundled fixture in <prefix>/share/tessavy,
#    lists that fixture in its chooser (a double-click on the first row chooses it), keeps the
#    choice in ~/.config/tessavy/tessavy.cfg, and closes cleanly;
#  - nothing was written into the install tree or the working folder.
# Run as root, the programs run as the user nobody, for whom the read-only tree really is
# read-only.
#
# Usage: installed_app.sh <build dir> <work dir>   (needs DISPLAY; xdotool, ImageMagick's import)
set -uo pipefail

fail() {
  echo "INSTALLED APP TEST FAILED: $*" >&2
  exit 1
}

[ $# -eq 2 ] || fail "usage: installed_app.sh <build dir> <work dir>"
build="$(cd "$1" 2>/dev/null && pwd)" || fail "no build folder at $1"
mkdir -p "$2" || fail "cannot create $2"
workdir="$(cd "$2" && pwd)"
helper="$build/tests/smoke_close_window"

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set (scripts/test.sh starts an Xvfb)"
[ -x "$helper" ] || fail "$helper is missing (built with the tests)"
command -v xdotool >/dev/null || fail "xdotool is not installed"
command -v import >/dev/null || fail "ImageMagick's import is not installed"
export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"

stage=""
home=""
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
  if [ -n "$stage" ]; then chmod -R u+w "$stage" 2>/dev/null; rm -rf "$stage"; fi
  [ -n "$home" ] && rm -rf "$home"
}
trap cleanup EXIT

# Who runs the installed programs.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  else
    echo "note: running the installed programs as root (no setpriv or no user nobody)"
  fi
fi

# ---- install -------------------------------------------------------------------------------
stage="$(mktemp -d "${TMPDIR:-/tmp}/tessavy-install.XXXXXX")" || fail "mktemp"
chmod 755 "$stage"
prefix="$stage/prefix"
cmake --install "$build" --prefix "$prefix" > "$workdir/install.log" 2>&1 ||
  { cat "$workdir/install.log"; fail "cmake --install failed"; }
share="$prefix/share/tessavy"
fixture="$share/fixtures/default/Standard Block 120x40x120.fixture"
for f in "$prefix/bin/tessavy" "$prefix/bin/tessavy-cli"; do
  [ -x "$f" ] || fail "not installed: $f"
done
for f in "$fixture" "$share/examples/gear_blank.stl" "$share/res/icons/resize.svg" \
  "$share/res/logos/logo-icon-nobackground.svg" "$prefix/share/applications/tessavy.desktop" \
  "$prefix/share/icons/hicolor/scalable/apps/tessavy.svg" "$prefix/share/mime/packages/tessavy.xml"; do
  [ -f "$f" ] || fail "not installed: $f"
done
for d in res fixtures examples; do
  [ ! -e "$prefix/$d" ] && [ ! -e "$prefix/bin/$d" ] || fail "$d/ was installed outside share/tessavy"
done
chmod -R a-w "$prefix"
listing() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before="$(listing)"

# ---- tessavy-cli ---------------------------------------------------------------------------
cli_out="$(cd / && "${as_user[@]}" "$prefix/bin/tessavy-cli" inspect "$share/examples/gear_blank.stl" 2>&1)" ||
  { echo "$cli_out"; fail "the installed tessavy-cli inspect failed"; }
echo "$cli_out"
grep -qx 'triangles: 3840' <<< "$cli_out" || fail "tessavy-cli did not report the example part's 3840 triangles"
grep -qx 'isClosed: true' <<< "$cli_out" || fail "tessavy-cli did not report the example part as closed"

# ---- tessavy -------------------------------------------------------------------------------
home="$(mktemp -d "${TMPDIR:-/tmp}/tessavy-home.XXXXXX")" || fail "mktemp"
[ ${#as_user[@]} -gt 0 ] && chown "$(id -u nobody):$(id -g nobody)" "$home"
settings="$home/.config/tessavy/tessavy.cfg"
stderr_log="$workdir/stderr.log"
rm -f "$stderr_log" "$workdir/chooser.png" "$workdir/installed.png"

(cd "$home" && exec env -u XDG_CONFIG_HOME HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  "${as_user[@]}" "$prefix/bin/tessavy") > "$workdir/stdout.log" 2> "$stderr_log" &
pid=$!

show_log() {
  echo "---- tessavy standard error ----"
  cat "$stderr_log" 2>/dev/null
  echo "--------------------------------"
}
alive() {
  kill -0 "$pid" 2>/dev/null && return 0
  wait "$pid"
  local code=$?
  pid=""
  show_log
  fail "tessavy ended (exit status $code) $1"
}

# The chooser is the process's visible 560 x 520 window (borderless, no title).
find_chooser() {
  local w geometry
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    geometry="$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')"
    [ "$geometry" = "560x520" ] && { echo "$w"; return 0; }
  done
  return 1
}

main=""
chooser=""
deadline=$((SECONDS + ${INSTALL_TEST_WINDOW_TIMEOUT:-60}))
while [ -z "$main" ] || [ -z "$chooser" ]; do
  alive "before its main window and the fixture chooser appeared"
  if [ $SECONDS -ge $deadline ]; then
    show_log
    fail "no main window and fixture chooser within the time allowed (main: '${main}', chooser: '${chooser}')"
  fi
  [ -n "$main" ] || main="$(xdotool search --onlyvisible --pid "$pid" --name '^Tessavy - New Project$' 2>/dev/null | head -n 1)"
  [ -n "$chooser" ] || chooser="$(find_chooser)"
  { [ -n "$main" ] && [ -n "$chooser" ]; } || sleep 0.2
done
echo "main window $main and fixture chooser $chooser are up after ~${SECONDS}s"
sleep 1
import -window "$chooser" "$workdir/chooser.png" 2>/dev/null || true

# Double-click down the Fixture column until a row is hit: activating the bundled fixture, the
# only one listed, confirms it and closes the chooser.
closed=""
for y in $(seq 120 6 360); do
  alive "while the fixture chooser was open"
  xdotool mousemove --window "$chooser" 100 "$y" click --repeat 2 --delay 80 1 2>/dev/null
  sleep 0.4
  if ! xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$chooser"; then
    closed="$y"
    break
  fi
done
[ -n "$closed" ] || { show_log; fail "no row of the fixture chooser could be chosen (see $workdir/chooser.png)"; }
echo "the chooser's first row was chosen at y = $closed"

expected="lastFixture=$fixture"
deadline=$((SECONDS + 30))
until [ -f "$settings" ] && grep -qxF "$expected" "$settings"; do
  alive "after the fixture was chosen"
  [ $SECONDS -lt $deadline ] || { show_log; ls -laR "$home"; fail "$settings does not hold '$expected'"; }
  sleep 0.2
done
echo "settings: $(cat "$settings")"

sleep 2
alive "while loading the chosen fixture"
import -window "$main" "$workdir/installed.png" 2>/dev/null || true
"$helper" "$main" || fail "could not ask the main window to close"
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || { show_log; fail "tessavy did not exit after its main window was closed"; }
  sleep 0.2
done
wait "$pid"
code=$?
pid=""
show_log
[ "$code" -eq 0 ] || fail "tessavy exited with status $code"
if grep -qE '^(Error|Fatal error): ' "$stderr_log"; then fail "tessavy logged at error level"; fi

# ---- nothing written elsewhere -------------------------------------------------------------
[ "$(listing)" = "$before" ] || fail "the install tree changed while the programs ran"
[ ! -e "$prefix/bin/tessavy.cfg" ] || fail "a settings file was written beside the installed executable"
[ ! -e "$workdir/tessavy.cfg" ] && [ ! -e "$home/tessavy.cfg" ] || fail "a settings file was written into the working folder"
echo "installed app test passed"
