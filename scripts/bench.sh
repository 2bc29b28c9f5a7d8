#!/usr/bin/env bash
# Our speed against Crypto++ and OpenSSL, side by side in one run: CBC
# decryption per cipher, CRC-32, and whole container bodies (stored and
# compressed, single ciphers and the four-cipher chain) against a reference
# made of the library's CBC decryption, zlib's inflate and zlib's crc32.
# Installs the reference libraries when missing (benchmarks only; the product
# never links them), builds the benchmark and runs the comparison; other
# arguments go to it (--size MiB, --reps N, --only TEXT).
#
# --arch 64 (the default): the 64-bit build, build/bench.
# --arch 32: a 32-bit build made like the shipped 32-bit Windows program
#   (cmake/toolchains/linux-i686.cmake), build/bench32, against the 32-bit
#   Crypto++ and OpenSSL. Where the kernel does not run 32-bit programs it
#   runs under qemu-i386, which gives right results but not the processor's
#   speed (the run says so).
# --arch both: both builds, one after the other, joined into one table per
#   case: ours at 64 and 32 bits, the best reference of each width, ratios.
# --arch windows: the 64-bit Linux build and the 64-bit Windows build
#   (mingw-w64, build/bench-win64, run under wine64: the code runs on the
#   processor, only the system calls are Wine's), one after the other, joined
#   the same way. Debian has neither Crypto++ nor OpenSSL for mingw-w64: the
#   Windows build's only reference is zlib (CRC-32); win/lin is the Windows
#   build's speed over the Linux build's on the same case.
# --count: both widths run once each under qemu (-cpu max) with the
#   instruction-counting plugin (bench/instruction_count), and the table gives
#   instructions and memory accesses per byte instead of MB/s. Counts are not
#   time, but they are repeatable on a busy machine and they exist for the
#   32-bit code where this kernel will not run it (default --size 2).
# Usage: scripts/bench.sh [--arch 64|32|both|windows] [--count] [--size 64] [--reps 5] [--only Rijndael]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

arch=64
count=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch="${2:-}"; shift 2 ;;
    --count) count=1; arch=both; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
case "$arch" in 64|32|both|windows) ;; *) echo "bench: --arch 64, 32, both or windows" >&2; exit 2 ;; esac

pkgs=(pkg-config cmake ninja-build googletest)
if [ "$arch" != 32 ]; then pkgs+=(libcrypto++-dev libssl-dev libisal-dev g++ zlib1g-dev); fi
if [ "$arch" = windows ]; then
  pkgs+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64)
elif [ "$arch" != 64 ]; then
  pkgs+=(g++-multilib zlib1g-dev:i386 libcrypto++-dev:i386 libssl-dev:i386 qemu-user)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [ "$arch" != 64 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

source "$root/scripts/lib-build.sh"
build() {  # width
  if [ "$1" = 64 ]; then
    kv_configure build/bench -DKV_BUILD_BENCH=ON
    kv_build build/bench kv_compare_bench >/dev/null
  elif [ "$1" = windows ]; then
    kv_configure build/bench-win64 -DKV_BUILD_BENCH=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
    kv_build build/bench-win64 kv_compare_bench >/dev/null
  else
    kv_configure build/bench32 -DKV_BUILD_BENCH=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-i686.cmake"
    kv_build build/bench32 kv_compare_bench >/dev/null
  fi
}
emulated_note() {
  if ! cmake/run-i686 --native; then
    echo "bench: WARNING: this kernel does not run 32-bit programs; the 32-bit build runs under qemu-i386:" \
      "its results are checked, its MB/s are the emulator's, not the processor's" >&2
    echo "(32-bit: emulated by qemu-i386, not the processor's speed)"
  fi
}

# Instruction counts: the plugin, built against the installed qemu's header.
count_run() {  # width counts-file program args...
  local width="$1" file="$2"; shift 2
  local plugin="$root/build/bench/count_plugin.so" include="$HOME/.cache/kvdecrypt/qemu-plugin"
  if [ ! -f "$plugin" ] || [ "$root/bench/instruction_count/count_plugin.c" -nt "$plugin" ]; then
    KV_QEMU_PLUGIN_INCLUDE="$include" "$root/scripts/fetch-qemu-plugin-header.sh" >/dev/null
    gcc -O2 -shared -fPIC -Wall -Wextra -Werror -I"$include" "$root/bench/instruction_count/count_plugin.c" -o "$plugin"
  fi
  # No VAES for the 64-bit run: qemu 7.2's emulation of it gives wrong bytes
  # (processors that have it pass every test), so the 64-bit counts are of
  # the 128-bit AES-instruction path.
  if [ "$width" = 64 ]; then qemu-x86_64 -cpu max,-vaes -plugin "$plugin,out=$file,nr=1,mem=on" "$@"
  else qemu-i386 -cpu max -plugin "$plugin,out=$file,nr=4,mem=on" "$@"; fi
}
if [ $count = 1 ]; then
  case " ${args[*]} " in *" --size "*) ;; *) args+=(--size 2) ;; esac
  args+=(--reps 1)
fi

case "$arch" in
  64) build 64; exec build/bench/bench/kv_compare_bench "${args[@]}" ;;
  32) build 32; emulated_note; exec cmake/run-i686 build/bench32/bench/kv_compare_bench "${args[@]}" ;;
esac

build 64
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
if [ "$arch" = windows ]; then
  build windows
  # Wine's prefix for 64-bit programs (booted once, minutes) and its services
  # up before the timed run; msvcrt writes "\r\n".
  source "$root/scripts/wine-env.sh"
  kv_prefix_make 64 >&2 && kv_wine_up 64 >&2 || { echo "bench: Wine's 64-bit prefix could not be made" >&2; exit 1; }
  build/bench/bench/kv_compare_bench --tsv "${args[@]}" >"$out/a"
  cmake/wine-run win64 build/bench-win64/bench/kv_compare_bench.exe --tsv "${args[@]}" | tr -d '\r' >"$out/b"
  kv_wine_down 64
  columns=(lin64 win64 "64-bit Linux" "64-bit Windows")
else
  build 32
  if [ $count = 1 ]; then
    count_run 64 "$out/c64" build/bench/bench/kv_compare_bench --tsv --counts "$out/c64" "${args[@]}" >"$out/a"
    count_run 32 "$out/c32" build/bench32/bench/kv_compare_bench --tsv --counts "$out/c32" "${args[@]}" >"$out/b"
  else
    build/bench/bench/kv_compare_bench --tsv "${args[@]}" >"$out/a"
    cmake/run-i686 build/bench32/bench/kv_compare_bench --tsv "${args[@]}" >"$out/b"
  fi
  columns=(64 32 64-bit 32-bit)
fi
grep -h '^# ' "$out/a" | head -1
sed -n "s/^# /${columns[2]}: /p" "$out/a" | tail -n +2
sed -n "s/^# /${columns[3]}: /p" "$out/b" | tail -n +2
[ $count = 1 ] || [ "$arch" = windows ] || emulated_note
# Per case and build (A, then B): ours and the best reference (MB/s: the
# fastest, best and median; counts: the fewest instructions, and memory
# accesses), its name; a wrong result marks the cell. Every ratio is > 1
# where the first named does better: faster, or fewer instructions.
awk -F'\t' -v count=$count -v A="${columns[0]}" -v B="${columns[1]}" '
  FNR == 1 { width = (width == "" ? A : B) }
  /^#/ { next }
  function better(a, b) { return count ? a < b : a > b }
  {
    key = $1 SUBSEP width
    if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }
    if ($5 != "ok") wrong[key] = 1
    if ($2 == "ours") { ours[key] = $3; oursOther[key] = $4 }
    else if ($5 == "ok" && (ref[key] == "" || better($3, ref[key]))) { ref[key] = $3; refOther[key] = $4; refName[key] = $2 }
  }
  function cell(v, m, w) { return v == "" ? "n/a" : sprintf(count ? "%.1f (%.1f)%s" : "%.0f (%.0f)%s", v, m, w ? " WRONG" : "") }
  function gain(a, b) {
    if (a == "" || b == "" || a == 0 || b == 0) return "-"
    return sprintf("%.2f", count ? b / a : a / b)
  }
  END {
    printf "%-30s %14s %14s %24s %24s %8s %8s %8s\n", count ? "instr. (mem.) per byte" : "MB/s best (median)",
      "ours " A, "ours " B, (count ? "fewest ref " : "best ref ") A, (count ? "fewest ref " : "best ref ") B,
      A "/ref", B "/ref", B "/" A
    for (i = 1; i <= n; ++i) {
      c = order[i]; ka = c SUBSEP A; kb = c SUBSEP B
      ra = ref[ka] == "" ? "n/a" : sprintf("%s %s", refName[ka], cell(ref[ka], refOther[ka], 0))
      rb = ref[kb] == "" ? "n/a" : sprintf("%s %s", refName[kb], cell(ref[kb], refOther[kb], 0))
      printf "%-30s %14s %14s %24s %24s %8s %8s %8s\n", c, cell(ours[ka], oursOther[ka], wrong[ka]),
        cell(ours[kb], oursOther[kb], wrong[kb]), ra, rb, gain(ours[ka], ref[ka]),
        gain(ours[kb], ref[kb]), gain(ours[kb], ours[ka])
    }
  }' "$out/a" "$out/b"
