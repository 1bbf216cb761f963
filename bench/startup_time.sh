#!/bin/bash
# Time from launch until the main window is mapped, for two builds of tessavy taking turns (the
# same load for both), with the bundled default fixture as the last fixture, and the resident
# memory 1.5 s later (idle, halves loaded). Needs an X display (Xvfb) and xdotool.
#   bench/startup_time.sh OLD-TESSAVY NEW-TESSAVY [RUNS]
set -u
runs=${3:-3}
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/tessavy"

one() {
    local bin=$1
    local fixture
    fixture="$(dirname "$bin")/fixtures/default/Standard Block 120x40x120.fixture"
    echo "lastFixture=$fixture" >"$config/tessavy/tessavy.cfg"
    local start shown=""
    start=$(date +%s.%N)
    XDG_CONFIG_HOME=$config "$bin" >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 1 2000); do
        if xdotool search --onlyvisible --name "^Tessavy - " >/dev/null 2>&1; then
            shown=$(date +%s.%N)
            break
        fi
        sleep 0.005
    done
    sleep 1.5
    local rss
    rss=$(awk '/VmRSS/{print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "$(echo "$shown - $start" | bc) $rss"
}

for ((r = 1; r <= runs; r++)); do
    echo "old $(one "$1")"
    echo "new $(one "$2")"
done | sort -k1,1 -k2,2n | awk '
    { t[$1] = t[$1] " " $2; m[$1] = $3; n[$1]++ }
    END { for (k in t) { split(substr(t[k], 2), v, " "); printf "%s: median %.3f s to the main window, idle %.0f MB\n", k, v[int((n[k] + 1) / 2)], m[k] / 1024 } }'
