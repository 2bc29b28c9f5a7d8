#!/usr/bin/env bash
# The browser page's tests: builds the page (scripts/build-web.sh) and the
# tests' container maker, then runs web/tests/page_test.py in headless
# Chromium. Screenshots go to build/web/screenshots/.
# Usage: scripts/test-web.sh [--only TEXT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/build-web.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kvdecrypt/ccache}" CCACHE_BASEDIR="$root"
if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C build/native -j2 kv_make_container >/dev/null
rm -rf build/web/screenshots
# Debian's selenium belongs to Debian's python.
/usr/bin/python3 web/tests/page_test.py --single build/web/kvdecrypt.html --site build/web/site \
  --maker build/native/tests/kv_make_container --shots build/web/screenshots "$@"
