#!/usr/bin/env bash
# Builds marlo (and the radio simulator beside it) and starts marlo;
# arguments are passed on to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh"
echo "building marlo ..."
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLO_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target marlo marlo-radio-sim >/dev/null
exec "$here/build/src/app/marlo" "$@"
