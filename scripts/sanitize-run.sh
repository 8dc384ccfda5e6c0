#!/usr/bin/env bash
# Starts one program of the sanitizer build (scripts/sanitize.sh): a test, or a tool the build runs.
# Mesa's driver is loaded before the program starts, so it is never unloaded: when Mesa unloads it
# (with the last GL display), what it keeps for the process would be reported as leaks from an
# unmapped library, which no suppression can name. Only the driver is preloaded, not the sanitizer
# runtime, so that programs the tests start (their own X server) run as they are.
set -euo pipefail
driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
if [ -f "$driver" ]; then
  export LD_PRELOAD="$driver${LD_PRELOAD:+ $LD_PRELOAD}"
  # The runtime then comes after the driver in the list of libraries, which it allows only when told.
  export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
exec "$@"
