#!/usr/bin/env bash
# Builds the native configuration with AddressSanitizer and UndefinedBehavior-
# Sanitizer (build/asan) and runs its tests. Any report fails the run: the
# sanitizers stop the process at the first finding.
# Usage: scripts/sanitize.sh
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs="${KV_JOBS:-2}"
dir="$root/build/asan"
export CCACHE_BASEDIR="$root"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_HARDEN=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || { echo "sanitize: configure failed" >&2; exit 1; }
ninja -C "$dir" -j "$jobs" || { echo "sanitize: build failed" >&2; exit 1; }
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
