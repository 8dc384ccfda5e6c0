#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan (or
# $QUOR_ASAN_BUILD_DIR) and runs every test there under a virtual X server, as scripts/test.sh does.
# Any memory error, leak or undefined behaviour ends its test with a report and fails the run.
# Arguments go to ctest, e.g. -R Registry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOR_ASAN_BUILD_DIR:-$root/build-asan}

# Programs run during the build (the resource compiler, module registration, test discovery) are
# instrumented too, so the options hold from here on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside the system's libraries are theirs, not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/sanitize.supp:print_suppressions=0}

bash "$root/scripts/setup.sh"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
# Every test and build-time tool starts through sanitize-run.sh (see there why).
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/sanitize-run.sh" \
  -DQUOR_BUILD_BENCHMARKS=OFF >/dev/null
# Sanitized, the program-level tests are far slower, and at three per core the bench tests ran into
# the 300 s limit: one test per core at a time, each allowed 900 s (docs/building.md gives the figures).
export QUOR_TEST_JOBS=${QUOR_TEST_JOBS:-$(nproc)} QUOR_TEST_TIMEOUT=${QUOR_TEST_TIMEOUT:-900}
QUOR_BUILD_DIR=$build bash "$root/scripts/test.sh" "$@"
