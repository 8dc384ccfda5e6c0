#!/usr/bin/env bash
# Measures what a running bench costs while it is drawn: starts the built program (nothing is built)
# on a bench under a virtual X server of 1280x1024, lets it settle, then over the measured time prints
# the process's share of a core (utime + stime from /proc over wall time) and the frames per second
# the 3-D windows showed (the program counts them when QUOR_FRAME_COUNT is set).
#
#   scripts/measure-running-bench.sh [bench.qrf]
#
# The bench defaults to the example limit-switch-reciprocation.qrf, which is saved at rest. To measure
# it running, open it, maximise its window, switch the power unit and the DC supply on, and save a
# copy: the copy opens maximised with the rod running out and in by itself. Environment:
# QUOR_MEASURE_SECONDS (30), QUOR_MEASURE_SETTLE (5 s before measuring), QUOR_BUILD_DIR (build/);
# LP_NUM_THREADS and LIBGL_ALWAYS_SOFTWARE pass through to Mesa.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOR_BUILD_DIR:-$root/build}
seconds=${QUOR_MEASURE_SECONDS:-30}
settle=${QUOR_MEASURE_SETTLE:-5}

if [ "${1:-}" = --inside ]; then
  bench=$2 log=$3
  QUOR_FRAME_COUNT=1 "$build/bin/Quor" "$bench" 2>"$log" >/dev/null &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  # The main window, captioned with the bench, comes after the splash.
  if ! timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quor - ' >/dev/null; then
    echo "the program showed no bench within 60 s" >&2
    exit 1
  fi
  sleep "$settle"
  ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
  start=$(date +%s.%N) first=$(ticks)
  sleep "$seconds"
  end=$(date +%s.%N) last=$(ticks)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  trap - EXIT
  hz=$(getconf CLK_TCK)
  awk -v start="$start" -v end="$end" -v first="$first" -v last="$last" -v hz="$hz" '
    $1 == "quor-frames" && $3 >= start && !seen { c0 = $2; t0 = $3; seen = 1 }
    $1 == "quor-frames" && $3 <= end { c1 = $2; t1 = $3 }
    END {
      wall = end - start
      printf "measured %.1f s: %d ticks, %.1f %% of a core\n", wall, last - first, 100 * (last - first) / hz / wall
      if (seen && t1 > t0) printf "frames: %.1f per second (%d in %.1f s)\n", (c1 - c0) / (t1 - t0), c1 - c0, t1 - t0
      else print "frames: none counted"
    }' "$log"
  exit 0
fi

bench=$(realpath "${1:-$root/examples/limit-switch-reciprocation.qrf}")
[ -x "$build/bin/Quor" ] || { echo "no program at $build/bin/Quor: build it first" >&2; exit 1; }
# The program's settings, caches and runtime files stay in a folder of their own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
echo "bench $bench, LP_NUM_THREADS=${LP_NUM_THREADS-unset}, load $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  bash "$0" --inside "$bench" "$scratch/quor.log"
