#!/bin/bash
# Time from launch until the main window is mapped, and until its first frame is on the screen
# (the programs say when, asked by TESSAVY_REPORT_FIRST_FRAME), for several programs taking turns
# (the same load for all), with the bundled default fixture as the last fixture, and the resident
# memory 1.5 s later (idle, halves loaded). Medians of RUNS turns, and the load average before and
# after. Needs an X display (Xvfb) and xdotool.
# A program run from its build folder keeps its settings file beside it: the file is replaced for
# the run and put back afterwards.
#   RUNS=5 bench/startup_time.sh NAME=PROGRAM...
# With CHOOSER=1 no fixture is remembered (a first run) and the time is until the fixture chooser
# (the borderless 560 x 520 window) is mapped; the bare window counts when its own window maps.
# (The first frame is the main window's, with CHOOSER=1 too.)
# e.g. bare=build/bin/tessavy-bench-bare-window old=../old/build/bin/tessavy new=build/bin/tessavy
set -u
runs=${RUNS:-5}
config=$(mktemp -d)
results=$(mktemp)
mkdir -p "$config/tessavy" "$config/saved"
restore() {
    for pair in "$@"; do
        local folder
        folder=$(dirname "${pair#*=}")
        local key
        key=$(echo "$folder" | md5sum | cut -c1-12)
        rm -f "$folder/tessavy.cfg"
        [ -f "$config/saved/$key" ] && mv "$config/saved/$key" "$folder/tessavy.cfg"
    done
    rm -rf "$config" "$results"
}
trap 'restore "$@"' EXIT
for pair in "$@"; do
    folder=$(dirname "${pair#*=}")
    key=$(echo "$folder" | md5sum | cut -c1-12)
    [ -f "$folder/tessavy.cfg" ] && cp "$folder/tessavy.cfg" "$config/saved/$key"
done

one() {
    local bin=$1
    local settings="$config/tessavy/tessavy.cfg"
    [ -d "$(dirname "$bin")/fixtures" ] && settings="$(dirname "$bin")/tessavy.cfg"
    if [ "${CHOOSER:-0}" = 1 ]; then
        : >"$settings"
    else
        echo "lastFixture=$(dirname "$bin")/fixtures/default/Standard Block 120x40x120.fixture" >"$settings"
    fi
    local start shown="" marks="$config/marks"
    start=$(date +%s.%N)
    TESSAVY_REPORT_FIRST_FRAME=1 XDG_CONFIG_HOME=$config "$bin" >/dev/null 2>"$marks" &
    local pid=$!
    for _ in $(seq 1 2000); do
        if [ "${CHOOSER:-0}" = 1 ] && [[ $bin != *bare-window ]]; then
            for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
                if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: 560x520"; then
                    shown=$(date +%s.%N)
                fi
            done
            [ -n "$shown" ] && break
        elif xdotool search --onlyvisible --name "^Tessavy - " >/dev/null 2>&1; then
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
    local drawn
    drawn=$(awk '/^first frame /{print $3; exit}' "$marks")
    [ -n "$drawn" ] && drawn=$(echo "$drawn - $start" | bc) || drawn=-1
    echo "$(echo "$shown - $start" | bc) $rss $drawn"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= runs; r++)); do
    for pair in "$@"; do
        echo "${pair%%=*} $(one "${pair#*=}")" >>"$results"
    done
done
what="main window"
[ "${CHOOSER:-0}" = 1 ] && what="chooser"
for pair in "$@"; do
    name=${pair%%=*}
    grep "^$name " "$results" | awk -v name="$name" -v what="$what" '
        function median(a, n,    i, j, x) {
            for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
            return a[int((n + 1) / 2)]
        }
        { t[NR] = $2; m[NR] = $3; f[NR] = $4 }
        END {
            drawn = median(f, NR)
            printf "%-6s median %.3f s to the %s, %s to the first frame (of %d), idle %.0f MB\n", name, median(t, NR), what,
                drawn < 0 ? "-" : sprintf("%.3f s", drawn), NR, median(m, NR) / 1024
        }'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
