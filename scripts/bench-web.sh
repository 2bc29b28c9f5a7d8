#!/usr/bin/env bash
# Decoding speed of the browser module in headless Chromium against the same
# benchmark built natively, per cipher and for the four-cipher chain, stored
# and compressed (MB/s of content, best of three; the ratio is module/native).
# The native side runs the portable code only (no AES or carry-less-multiply
# instructions, as in the module), once as it is and once held to one
# processor. Last line: the browser's WebCrypto AES-CBC against the module's
# Rijndael CBC alone, same size.
# Usage: scripts/bench-web.sh [MiB per case, default 32]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
"$root/scripts/build-web.sh" >/dev/null
ninja -C "$root/build/web/wasm" -j2 kv_web_bench >/dev/null
native="$root/build/web/native-bench"
[ -f "$native/build.ninja" ] || cmake -S "$root/web" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$native" -j2 kv_web_bench >/dev/null
/usr/bin/python3 "$root/web/bench/run_bench.py" --module "$root/build/web/wasm/kv_web_bench.js" \
  --native "$native/kv_web_bench" --page "$root/build/web/bench.html" --megabytes "${1:-32}"
