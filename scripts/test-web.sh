#!/usr/bin/env bash
# The browser page's tests: builds the page (scripts/build-web.sh), runs the
# module's unit tests under node, then the page's table of cases in headless
# Chromium (web/tests/page_test.py) with containers made by the tests'
# encoder (compiled for node too). Screenshots go to build/web/screenshots/.
# Usage: scripts/test-web.sh [--only TEXT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/build-web.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
ninja -C build/web/wasm -j2 kv_web_unit_tests kv_make_container >/dev/null
node --no-experimental-fetch build/web/wasm/kv_web_unit_tests.js
maker="$root/build/web/make-container"
printf '#!/bin/sh\nexec node --no-experimental-fetch "%s" "$@"\n' "$root/build/web/wasm/kv_make_container.js" > "$maker"
chmod +x "$maker"
rm -rf build/web/screenshots
# Debian's selenium belongs to Debian's python.
/usr/bin/python3 web/tests/page_test.py --single build/web/kvdecrypt.html --site build/web/site \
  --maker build/web/make-container --shots build/web/screenshots "$@"
