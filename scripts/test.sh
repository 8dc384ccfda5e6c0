#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X server.
# Exits non-zero when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# How long the build and the tests took goes to the log, so that every run shows where its time went.
took() { echo "$1 took $(( (SECONDS - $2) / 60 )) min $(( (SECONDS - $2) % 60 )) s"; }
started=$SECONDS
bash "$root/scripts/build.sh"
took "The build" "$started"
build=${QUOR_BUILD_DIR:-$root/build}

# Keep Mesa's and Qt's caches and runtime files out of the home folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# One GL shader cache for the whole run, where each test program has a cache folder of its own: Mesa's
# software renderer otherwise compiles the same shaders again in every program-level test, about a
# sixth of such a test's processor time.
export MESA_SHADER_CACHE_DIR=$scratch/cache/mesa
# The same for the machine hive a list of modules registers into: the first test of the run that
# registers a list writes it, the others take a copy (testsupport/AppTestSupport.cpp).
export QUOR_REGISTRATION_CACHE=$scratch/cache/registrations
export QT_QPA_PLATFORM=xcb
# The tests run under a virtual X server: one that needs it and finds none fails, naming why, where a
# plain local ctest would skip it (testsupport/TestEnvironment.h). A run that lost its server would
# otherwise pass.
export QUOR_REQUIRE_DISPLAY=1

cd "$build"
# Most tests wait on the clock, a window or another process far more than they compute: three at a time
# per core keeps the cores busy (the program-level tests each have an X server of their own).
jobs=${QUOR_TEST_JOBS:-$(( $(nproc) * 3 ))}
timeout=${QUOR_TEST_TIMEOUT:-300}
# A random first display number keeps two runs on one machine from racing for the same server.
# -noreset: the server would otherwise reset whenever its last client leaves, and drop a test that
# connects during the reset ("could not connect to display").
started=$SECONDS
status=0
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --output-on-failure -j "$jobs" --timeout "$timeout" "$@" | tee "$scratch/tests.log" || status=$?
took "The tests ($jobs at a time)" "$started"
# A failed test's output stands where it ended, often far from the end of the log, which is all a CI
# summary may keep: the first failures of each failed test again, last.
if [ "$status" -ne 0 ]; then
  echo "Why the tests failed:"
  awk -f "$root/scripts/failures.awk" "$scratch/tests.log"
fi
exit "$status"
