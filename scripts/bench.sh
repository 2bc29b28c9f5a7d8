#!/usr/bin/env bash
# Our speed against Crypto++ and OpenSSL, side by side in one run: CBC
# decryption per cipher, CRC-32, and whole container bodies (stored and
# compressed, single ciphers and the four-cipher chain) against a reference
# made of the library's CBC decryption, zlib's inflate and zlib's crc32.
# Installs the reference libraries when missing (benchmarks only; the product
# never links them), builds build/bench with -DKV_BUILD_BENCH=ON and runs the
# comparison; arguments go to it (--size MiB, --reps N, --only TEXT).
# Usage: scripts/bench.sh [--size 64] [--reps 5] [--only Rijndael]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

missing=()
for p in libcrypto++-dev libssl-dev libisal-dev pkg-config cmake ninja-build g++ zlib1g-dev googletest; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

source "$root/scripts/lib-build.sh"
kv_configure build/bench -DKV_BUILD_BENCH=ON
kv_build build/bench kv_compare_bench >/dev/null
exec build/bench/bench/kv_compare_bench "$@"
