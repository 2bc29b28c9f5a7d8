# shellcheck shell=bash
# Configure, build and check: the one way every script calls CMake, Ninja and
# CTest; sourced by ./test and scripts/*.sh (never run on its own).
#   kv_configure DIR [CMAKE ARGS...]   a Ninja, RelWithDebInfo build tree
#   kv_build DIR [TARGETS...]          KV_JOBS jobs (2 by default)
#   kv_check DIR [CTEST ARGS...]       the tree's tests, output of failures shown
#   kv_sanitized_args SANITIZERS      CMake arguments of a sanitizer build
#   kv_configure_checked DIR          the clang tree of the sanitized tests and the fuzzers
kv_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kv_jobs="${KV_JOBS:-2}"
# Every configuration, the clang ones too, goes through ccache (CMakeLists.txt
# sets the launcher); paths relative to the checkout let every clone share it.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kvdecrypt/ccache}"
export CCACHE_BASEDIR="$kv_root"

kv_configure() {  # dir [cmake args...]
  local dir=$1; shift
  cmake -S "$kv_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null ||
    { echo "configure failed: $dir" >&2; return 1; }
}

kv_build() {  # dir [targets...]
  local dir=$1; shift
  ninja -C "$dir" -j "$kv_jobs" "$@" || { echo "build failed: $dir" >&2; return 1; }
}

kv_check() {  # dir [ctest args...]
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j "$kv_jobs" "$@"
}

# Sanitizer builds are not hardened: the distribution's hardening flags and
# the sanitizers' run-time do not mix.
# One argument a line: readarray -t args < <(kv_sanitized_args address,undefined)
kv_sanitized_args() {  # sanitizers, e.g. address,undefined or fuzzer-no-link,address,undefined
  local flags="-fsanitize=$1 -fno-sanitize-recover=all -fno-omit-frame-pointer"
  local link="-fsanitize=${1/fuzzer-no-link,/}"
  printf '%s\n' -DKV_HARDEN=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$link" "-DCMAKE_SHARED_LINKER_FLAGS=$link"
}

# One clang tree serves the sanitized tests (scripts/sanitize.sh) and the
# libFuzzer targets (scripts/fuzz.sh): the libraries are compiled once, with
# the fuzzers' coverage hooks, which the tests' run time answers with its
# defaults. Line tables are all the sanitizers' reports need.
kv_configure_checked() {  # dir
  local cc cxx args
  cc=$(command -v clang-14) && cxx=$(command -v clang++-14) || { echo "clang-14 is not installed" >&2; return 1; }
  readarray -t args < <(kv_sanitized_args fuzzer-no-link,address,undefined)
  kv_configure "$1" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${args[@]}" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DKV_BUILD_FUZZ=ON
}
