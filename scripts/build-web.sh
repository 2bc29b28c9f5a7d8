#!/usr/bin/env bash
# Builds the browser page into build/web:
#   build/web/site/            the page as separate files (for a static host)
#   build/web/kvdecrypt.html   the same page as one self-contained file (works from disk)
# Needs scripts/install-deps.sh web (Emscripten, zlib's source).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/web"
# Debian's Emscripten runs its tools with the system's node; a node from
# elsewhere finds Debian's JavaScript modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kvdecrypt/ccache}"
mkdir -p "$out"

if [ ! -f "$out/wasm/build.ninja" ]; then
  emcmake cmake -S "$root/web" -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$out/wasm" -j2 kvdecrypt
python3 "$root/web/make_texts.py" "$root/resources/strings.def" "$out/texts.js"
python3 "$root/web/assemble.py" --page "$root/web/page" --module "$out/wasm/kvdecrypt.js" --texts "$out/texts.js" \
  --site "$out/site" --single "$out/kvdecrypt.html"
echo "build-web: $out/kvdecrypt.html and $out/site/"
