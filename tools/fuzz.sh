#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, ASan and UBSan
# and runs each for SECONDS (default 60) in turn, starting from its seed
# corpus; prints executions and coverage per target. New inputs collect in
# build-fuzz/corpus/<target> (the seeds in tests/fuzz/corpus stay as they
# are); a failing input is left in build-fuzz/crashes/ and the script fails.
#   tools/fuzz.sh 0      a regression run, as CI does: every input of each
#                        corpus once, no search, so the result never varies
#   tools/fuzz.sh 600    a search of ten minutes per target
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-60}
if ! [[ $secs =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS]   (seconds per target, default 60; 0: replay the corpus only)" >&2
  exit 2
fi
build="$here/build-fuzz"
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

targets=()
for f in "$here"/tests/fuzz/*_fuzz.cpp; do
  t=$(basename "$f" _fuzz.cpp)
  targets+=("$t")
done

cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLO_FUZZ=ON -DMARLO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

# Longest input per target: a data file is at most 4096 bytes (plus the byte
# that picks its extension); the radio may send a whole image and more.
max_len() {
  case $1 in
    image) echo 4097 ;;
    line) echo 4400 ;;
    psf) echo 12000 ;;
    *) echo 1024 ;;
  esac
}

how=(-max_total_time="$secs")
((secs == 0)) && how=(-runs=0)
mkdir -p "$build/crashes"
failed=()
printf '%-10s %12s %10s %8s %8s %8s\n' target executions exec/s cov ft corpus
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  cp -n "$here/tests/fuzz/corpus/$t"/* "$work"/ 2>/dev/null || true
  log="$build/fuzz-$t.log"
  rc=0
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/tests/fuzz/fuzz_$t" "${how[@]}" -max_len="$(max_len "$t")" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "$work" >"$log" 2>&1) || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-10s %12s %10s %8s %8s %8s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}"
  if ((rc != 0)); then
    failed+=("$t")
    echo "fuzz_$t failed (log: $log):" >&2
    grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$log" >&2 || tail -20 "$log" >&2
  fi
done
if ((${#failed[@]})); then
  echo "failing targets: ${failed[*]}" >&2
  exit 1
fi
