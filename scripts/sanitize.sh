#!/usr/bin/env bash
# Builds the native configuration with AddressSanitizer and UndefinedBehavior-
# Sanitizer (build/asan, clang-14; the fuzzers are built in the same tree) and runs its tests. Any report fails the run: the
# sanitizers stop the process at the first finding.
# Usage: scripts/sanitize.sh [build|check]   (default: both)
set -uo pipefail
source "$(dirname "$0")/lib-build.sh"
dir="$kv_root/build/asan"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

what="${1:-all}"
if [ "$what" != check ]; then
  kv_configure_checked "$dir" && kv_build "$dir" || exit 1
fi
[ "$what" = build ] || kv_check "$dir"
