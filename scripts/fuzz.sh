#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14, address and undefined-behaviour
# sanitizers) in build/asan, the tree of the sanitized tests, makes their seed
# corpora with the test encoder and runs each target for the given time.
# Corpora grow in build/asan/corpus/<target>; a crash leaves its input in
# build/asan/artifacts and fails the run. Prints executions and coverage per target.
# Usage: scripts/fuzz.sh [seconds-per-target]   (default 30; 0 builds only)
set -uo pipefail
source "$(dirname "$0")/lib-build.sh"
seconds="${1:-30}"
dir="$kv_root/build/asan"   # the sanitized tests' tree (kv_configure_checked)
targets=(header_reader payload_decoder zlib_wrapper inflaters item_list stored_name command_line)

[ -f "$dir/build.ninja" ] || kv_configure_checked "$dir" || exit 1
kv_build "$dir" $(printf '%s_fuzz ' "${targets[@]}") kv_fuzz_seeds || exit 1
[ "$seconds" != 0 ] || exit 0   # 0: build only

seeds="$dir/seeds"
rm -rf "$seeds"
"$dir/fuzz/kv_fuzz_seeds" "$seeds" || { echo "fuzz: seed corpora failed" >&2; exit 1; }
mkdir -p "$dir/artifacts" "$dir/logs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
status=0
total=0
summary=()
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  log="$dir/logs/$t.log"
  "$dir/fuzz/${t}_fuzz" "$corpus" "$seeds/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  units=$(ls "$corpus" | wc -l)
  result=ok
  if [ $rc != 0 ]; then result="FOUND (exit $rc, see $log)"; status=1; tail -40 "$log" >&2; fi
  summary+=("$(printf '  %-16s %12s execs  cov %6s  ft %6s  corpus %5s  %s' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$units" "$result")")
  total=$((total + ${execs:-0}))
done
echo "fuzzing, ${seconds} s per target:"
printf '%s\n' "${summary[@]}"
echo "  all targets: $total executions"
exit $status
