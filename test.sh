#!/usr/bin/env bash
# Builds marlo with its tests and runs every test: once in a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# browser edition, in headless chromium.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)
for cfg in release asan; do
  dir="$here/build-test-$cfg"
  extra=()
  [ "$cfg" = asan ] && extra=(-DMARLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  cmake -S "$here" -B "$dir" -DMARLO_TESTS=ON "${extra[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($cfg)"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 300)
done
# Every fuzz target over every input of its corpus, under ASan and UBSan: a
# regression run that never varies (a search is tools/fuzz.sh SECONDS).
echo "== fuzz targets"
"$here/tools/fuzz.sh" 0
# The browser edition, built by emscripten and driven in headless chromium;
# its reference is the normal build's program on the headless back end.
echo "== browser edition"
"$here/scripts/web.sh"
(cd "$here/tests/web" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
MARLO_NATIVE_BUILD="$here/build-test-release" node --test "$here"/tests/web/*.test.js
