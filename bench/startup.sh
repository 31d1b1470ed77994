#!/usr/bin/env bash
# Start-up of the program to its visible main window, on an empty database and on demo
# databases of 20,000 and 100,000 units, under Xvfb.
#
#   bench/startup.sh [--build DIR] [--runs N] [--sizes "0 20000 100000"]
#
# Each run starts dalou exactly as an operator would (its own temporary configuration and
# database; yours are never touched) and times it until the window titled hmain is mapped,
# seen through the display's map events by bench/startup_probe. The sizes take turns, so a
# passing load on the machine spreads over all of them. Prints every time, the best time per
# size and the ratio of the largest size to the empty database (target <= 1.2).
# Needs: Xvfb, and a build with src/dalou, tools/dalou-admin and bench/startup_probe (Release:
# cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDALOU_TESTS=OFF).
set -euo pipefail

usage() { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

runs=5
sizes="0 20000 100000"
build=${DALOU_BUILD:-}
while [[ $# -gt 0 ]]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        *) usage ;;
    esac
done

here=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z $build ]]; then
    for d in "$here"/build-bench "$here"/build-release "$here"/build "$here"/build-*; do
        if [[ -x $d/src/dalou && -x $d/tools/dalou-admin && -x $d/bench/startup_probe ]]; then build=$d; break; fi
    done
fi
[[ -n $build && -x $build/src/dalou && -x $build/tools/dalou-admin && -x $build/bench/startup_probe ]] \
    || { echo "startup: no build with src/dalou, tools/dalou-admin and bench/startup_probe (use --build DIR)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "startup: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# One configuration and database per size, made once.
for size in $sizes; do
    home=$work/$size
    mkdir -p "$home/config" "$home/data" "$home/run"
    chmod 700 "$home/run"
    if [[ $size -eq 0 ]]; then
        XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data "$build/tools/dalou-admin" init >/dev/null
    else
        echo "startup: making a demo database of $size units ..." >&2
        XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data "$build/tools/dalou-admin" demo --units "$size" >/dev/null 2>&1
    fi
done

# A display of our own: Xvfb writes the number it chose to the descriptor we give it.
Xvfb -displayfd 4 -screen 0 1280x900x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
export QT_QPA_PLATFORM=xcb

declare -A best all
for ((run = 1; run <= runs; run++)); do
    for size in $sizes; do
        home=$work/$size
        ms=$(XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run \
             "$build/bench/startup_probe" hmain 60 "$build/src/dalou" 2>/dev/null) \
            || { echo "startup: dalou did not show hmain on the $size-unit database" >&2; exit 1; }
        all[$size]="${all[$size]:-} $ms"
        if [[ -z ${best[$size]:-} ]] || awk -v a="$ms" -v b="${best[$size]}" 'BEGIN { exit !(a < b) }'; then
            best[$size]=$ms
        fi
    done
done

echo "Start-up to the visible main window (ms; $runs runs each; load: $(cut -d' ' -f1-3 /proc/loadavg))"
for size in $sizes; do
    printf '  %7s units: best %8.1f   runs:%s\n' "$size" "${best[$size]}" "${all[$size]}"
done
first=${sizes%% *}
last=${sizes##* }
if [[ $first != "$last" ]]; then
    awk -v big="${best[$last]}" -v empty="${best[$first]}" -v n="$last" -v e="$first" 'BEGIN {
        r = big / empty
        printf "  ratio %s units / %s units: %.2f  (target <= 1.2: %s)\n", n, e, r, (r <= 1.2 ? "met" : "MISSED") }'
fi
