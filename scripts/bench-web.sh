#!/usr/bin/env bash
# Decoding speed of the browser module in headless Chromium against the same
# benchmark built natively, per cipher and for the four-cipher chain, stored
# and compressed (MB/s of content, best of three; the ratio is module/native).
# The native side runs the portable code only (no AES or carry-less-multiply
# instructions, as in the module), once as it is and once held to one
# processor. Last line: the browser's WebCrypto AES-CBC against the module's
# Rijndael CBC alone, same size.
# Usage: scripts/bench-web.sh [MiB per case, default 32]
#
# With --memory: the page's memory while it decrypts one big container (2 GiB
# by default), served from a local host (outputs streamed into the browser's
# private file system) and opened from disk (outputs as Blobs): peak resident
# memory of each Chromium process, and the output's size and CRC-32 checked.
# Usage: scripts/bench-web.sh --memory [MiB, default 2048] [--only host|disk]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
"$root/scripts/build-web.sh" >/dev/null
native="$root/build/web/native-bench"
[ -f "$native/build.ninja" ] || cmake -S "$root/web" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

if [ "${1:-}" = "--memory" ]; then
  shift
  megabytes=2048
  if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then megabytes="$1"; shift; fi
  ninja -C "$native" -j2 kv_make_large_container >/dev/null
  mkdir -p "$root/build/web/memory"
  exec /usr/bin/python3 "$root/web/bench/memory_run.py" --maker "$native/kv_make_large_container" \
    --site "$root/build/web/site" --single "$root/build/web/kvdecrypt.html" --megabytes "$megabytes" \
    --work "$root/build/web/memory" "$@"
fi

ninja -C "$root/build/web/wasm" -j2 kv_web_bench >/dev/null
ninja -C "$native" -j2 kv_web_bench >/dev/null
/usr/bin/python3 "$root/web/bench/run_bench.py" --module "$root/build/web/wasm/kv_web_bench.js" \
  --native "$native/kv_web_bench" --page "$root/build/web/bench.html" --megabytes "${1:-32}"
