#!/usr/bin/env bash
# Smoke test of the real application: runs <bindir>/tessavy from a fresh copy of the build's
# bin folder whose settings name the bundled fixture, waits for the main window, saves a
# screenshot to <workdir>/smoke.png, closes the window like a window manager would and checks
# that the process exited cleanly without logging an error.
#
# Usage: smoke_app.sh <bindir> <workdir>      (needs DISPLAY; xdotool and ImageMagick's import)
set -uo pipefail

fail() {
  echo "SMOKE FAILED: $*" >&2
  exit 1
}

[ $# -eq 2 ] || fail "usage: smoke_app.sh <bindir> <workdir>"
bindir="$(cd "$1" 2>/dev/null && pwd)" || fail "no bin folder at $1"
mkdir -p "$2" || fail "cannot create $2"
workdir="$(cd "$2" && pwd)"
helper="$(dirname "$bindir")/tests/smoke_close_window"

[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set (scripts/test.sh starts an Xvfb)"
[ -x "$bindir/tessavy" ] || fail "$bindir/tessavy is missing"
[ -x "$helper" ] || fail "$helper is missing (built with the tests)"
command -v xdotool >/dev/null || fail "xdotool is not installed"
command -v import >/dev/null || fail "ImageMagick's import is not installed"

title="Tessavy - New Project"
window_timeout=${SMOKE_WINDOW_TIMEOUT:-60}
settle=${SMOKE_SETTLE_SECONDS:-3}
exit_timeout=${SMOKE_EXIT_TIMEOUT:-30}
export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"

app=""
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
  [ -n "$app" ] && rm -rf "$app"
}
trap cleanup EXIT

# A private copy of the application folder: the settings file lives beside the executable.
app="$(mktemp -d "${TMPDIR:-/tmp}/tessavy-smoke.XXXXXX")" || fail "mktemp"
cp -a "$bindir/tessavy" "$app/" || fail "copying tessavy"
for d in res fixtures; do
  if [ -d "$bindir/$d" ]; then cp -a "$bindir/$d" "$app/" || fail "copying $d"; fi
done
fixture="$app/fixtures/default/Standard Block 120x40x120.fixture"
[ -f "$fixture" ] || fail "the bundled fixture is missing: $fixture"
printf 'lastFixture=%s\n' "$fixture" > "$app/tessavy.cfg"

stderr_log="$workdir/stderr.log"
rm -f "$workdir/smoke.png" "$stderr_log"
# Started from the work folder, not the application folder: resources must be found from the
# executable's own folder.
(cd "$workdir" && exec "$app/tessavy") > "$workdir/stdout.log" 2> "$stderr_log" &
pid=$!

show_log() {
  echo "---- tessavy standard error ----"
  cat "$stderr_log" 2>/dev/null
  echo "--------------------------------"
}

# Waits for the process to end (at most $1 seconds); sets exit_code, or returns 1 if it lives on.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
  wait "$pid"
  exit_code=$?
  pid=""
  return 0
}

# Any top-level window of ours, listed when the main window does not show up.
list_windows() {
  local w
  for w in $(xdotool search --pid "$pid" --name '.' 2>/dev/null); do
    echo "  window $w: \"$(xdotool getwindowname "$w" 2>/dev/null)\""
  done
}

window=""
deadline=$((SECONDS + window_timeout))
while [ -z "$window" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    code=$?
    show_log
    fail "tessavy ended (exit status $code) before its main window appeared"
  fi
  if [ $SECONDS -ge $deadline ]; then
    show_log
    echo "windows of the process:"
    list_windows
    fail "no window titled \"$title\" within ${window_timeout}s"
  fi
  window="$(xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null | head -n 1)"
  [ -n "$window" ] || sleep 0.2
done
echo "main window $window is up after ~${SECONDS}s"

# Give the first frames time to be drawn, then take the picture.
sleep "$settle"
kill -0 "$pid" 2>/dev/null || { wait "$pid"; code=$?; show_log; fail "tessavy ended (exit status $code) while idle"; }
import -window root "$workdir/smoke.png" || fail "the screenshot could not be taken"
echo "screenshot: $workdir/smoke.png"
# A window that drew nothing leaves a screen of one or two colours.
colours="$(convert "$workdir/smoke.png" -format '%k' info: 2>/dev/null)"
[ "${colours:-0}" -ge 8 ] || fail "the screenshot has only ${colours:-0} colours: nothing was drawn"

"$helper" "$window" || fail "could not ask the main window to close"
exit_code=0
if ! wait_exit "$exit_timeout"; then
  show_log
  fail "tessavy did not exit within ${exit_timeout}s of closing its main window (hung)"
fi

show_log
if [ "$exit_code" -ne 0 ]; then
  if [ "$exit_code" -gt 128 ]; then
    fail "tessavy was killed by signal $((exit_code - 128))"
  fi
  fail "tessavy exited with status $exit_code"
fi
if grep -qE '^(Error|Fatal error): ' "$stderr_log"; then
  grep -E '^(Error|Fatal error): ' "$stderr_log" >&2
  fail "tessavy logged at error level"
fi
echo "smoke test passed"
