#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${QUOR_BUILD_DIR:-$root/build}
if [ -x "$build/bin/Quor" ]; then
  exec "$build/bin/Quor" "$@"
fi
echo "Quor's main program is not built yet: the libraries, modules and tests are in $build."
