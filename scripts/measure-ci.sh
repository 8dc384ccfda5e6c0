#!/usr/bin/env bash
# Measures a CI run as CI makes it: a fresh clone, an empty compiler cache, two cores. Prints the wall
# and processor time (user + sys) of the build and of the tests, the compiler calls and cache hits,
# the load of the machine meanwhile, and the costliest steps of the build.
#
#   bash scripts/measure-ci.sh [commit]      (default: the commit checked out here)
#
# QUOR_MEASURE_CPUS: the processors to run on (taskset's list, default 0,1); the build and the tests
# take as many jobs as that leaves them, as under CI. QUOR_MEASURE_DIR: where the clone, its build and
# its cache go (default a new temporary folder, removed at the end unless QUOR_MEASURE_KEEP=1).
# QUOR_MEASURE_TESTS=0 measures the build alone. The processor time is the figure to compare between
# runs and machines: wall time depends on what else the machine runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
cpus=${QUOR_MEASURE_CPUS:-0,1}
scratch=${QUOR_MEASURE_DIR:-}
keep=${QUOR_MEASURE_KEEP:-0}
if [ -z "$scratch" ]; then
  scratch=$(mktemp -d)
else
  keep=1
  mkdir -p "$scratch"
fi
clone=$scratch/quor
if [ -e "$clone" ]; then
  echo "measure-ci: $clone exists; give an empty QUOR_MEASURE_DIR" >&2
  exit 2
fi
sampler=
cleanup() {
  [ -z "$sampler" ] || kill "$sampler" 2>/dev/null || true
  [ "$keep" = 1 ] || rm -rf "$scratch"
}
trap cleanup EXIT

bash "$root/scripts/setup.sh"
if [ ! -x /usr/bin/time ]; then
  echo "measure-ci: needs GNU time as /usr/bin/time (Debian package time)" >&2
  exit 2
fi
git clone --quiet --no-local "$root" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"

# A cache of its own, empty, and as large as the build needs.
export CCACHE_DIR=$scratch/ccache
mkdir -p "$CCACHE_DIR"
ccache --max-size=20G >/dev/null
export CI=true

# The load average of the whole machine, once a minute, while the run lasts.
loadlog=$scratch/load
( while :; do cut -d' ' -f1 /proc/loadavg >>"$loadlog"; sleep 60; done ) &
sampler=$!

# Runs a step on the chosen processors; its wall time, and the user and system time of all its
# processes (they are all waited for, so getrusage's children figures hold them), go to <name>.time.
timed() {
  local name=$1
  shift
  local status=0
  /usr/bin/time -o "$scratch/$name.time" -f '%e %U %S' taskset -c "$cpus" "$@" \
    >"$scratch/$name.log" 2>&1 || status=$?
  # time writes "Command exited with non-zero status" first when the step fails.
  tail -n 1 "$scratch/$name.time" >"$scratch/$name.time.last"
  mv "$scratch/$name.time.last" "$scratch/$name.time"
  return "$status"
}
minutes() { awk -v s="$1" 'BEGIN { printf "%d min %02d s", s / 60, s % 60 }'; }
report() {
  local name=$1 label=$2
  read -r wall user sys <"$scratch/$name.time"
  printf '%-7s wall %s   processor %s (user %s, sys %s)\n' "$label" "$(minutes "$wall")" \
    "$(minutes "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")" "$(minutes "$user")" "$(minutes "$sys")"
}

started=$(date -u '+%Y-%m-%d %H:%M')
build_status=0
timed build bash "$clone/scripts/build.sh" || build_status=$?
test_status=0
if [ "$build_status" = 0 ] && [ "${QUOR_MEASURE_TESTS:-1}" != 0 ]; then
  # The test script checks the build first, which finds nothing to do.
  timed tests bash "$clone/scripts/test.sh" || test_status=$?
fi
kill "$sampler" 2>/dev/null || true
sampler=
# A failed run keeps its logs.
[ "$build_status" = 0 ] && [ "$test_status" = 0 ] || keep=1

echo
echo "commit $(git -C "$clone" log -1 --format='%h %s')"
echo "started $started UTC on processors $cpus of $(nproc --all) ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
report build build
[ -f "$scratch/tests.time" ] && report tests tests
if [ -f "$scratch/tests.time" ]; then
  read -r bw bu bs <"$scratch/build.time"
  read -r tw tu ts <"$scratch/tests.time"
  printf '%-7s wall %s   processor %s\n' "in all" "$(minutes "$(awk -v a="$bw" -v b="$tw" 'BEGIN { print a + b }')")" \
    "$(minutes "$(awk -v a="$bu" -v b="$bs" -v c="$tu" -v d="$ts" 'BEGIN { print a + b + c + d }')")"
  grep -E '^(100% tests passed|[0-9]+% tests passed)|tests failed out of|Total Test time' "$scratch/tests.log" || true
fi
sort -n "$loadlog" | awk '{ v[NR] = $1 } END { if (NR) printf "load average %s to %s, median %s (%d samples)\n", v[1], v[NR], v[int((NR + 1) / 2)], NR }'

# Compiler calls: every call that ccache took as a compile, and how many of them it found cached.
ccache --print-stats | awk '
  { s[$1] = $2 }
  END {
    hits = s["direct_cache_hit"] + s["preprocessed_cache_hit"]
    printf "compiles %d, cache hits %d\n", hits + s["cache_miss"], hits
  }'

# The ninja log: each step's start and end in ms. Steps by kind, and the five longest.
ninjalog=$clone/build/.ninja_log
if [ -f "$ninjalog" ]; then
  # A step with several outputs has a line for each; its start, end and command hash name it once.
  awk -F'\t' '
    !/^#/ && !seen[$1 FS $2 FS $5]++ {
      t = ($2 - $1) / 60000
      if ($4 ~ /\.(o|gch|pch)$/) kind = ($4 ~ /(^|\/)(tests|testsupport)\/|_test_pch|test_pch/) ? "compiling tests" : "compiling the program and modules"
      else if ($4 ~ /\.(so|a)$/ || $4 !~ /\./) kind = "linking"
      else kind = "other"
      sum[kind] += t; all += t
    }
    END {
      printf "ninja log: %.0f step-minutes (", all
      sep = ""
      for (k in sum) { printf "%s%s %.0f", sep, k, sum[k]; sep = ", " }
      print ")"
    }' "$ninjalog"
  echo "costliest steps:"
  awk -F'\t' '!/^#/ && !seen[$1 FS $2 FS $5]++ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$ninjalog" | sort -rn | head -n 5
fi
[ "$keep" != 1 ] || echo "logs, clone and cache kept in $scratch"
[ "$build_status" = 0 ] || { echo "the build failed: $scratch/build.log"; exit "$build_status"; }
[ "$test_status" = 0 ] || echo "tests failed: $scratch/tests.log"
exit "$test_status"
