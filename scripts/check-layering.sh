#!/usr/bin/env bash
# Lists every include of our own folders that goes against the order of the
# layers and exits 1 when there is one:
#
#   base <- platform <- crypto <- payload <- engine <- shell <- {shell/win32, cli}
#   engine <- web (the browser front end; its tests and benchmark stand apart)
#
# A folder includes its own headers and those of the layers before it. The
# two front ends do not include each other. installer_helper/ stands apart
# (its own headers only). The window toolkit shell/win32/ui/ includes nothing
# of the application: only itself, base/ and platform/. resources/ holds data
# (texts, resource ids) that any layer but those two may include.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
    --include='*.h' --include='*.cpp' --include='*.rc' --exclude-dir=tests --exclude-dir=bench \
    base platform crypto payload engine shell cli installer_helper web 2>/dev/null |
awk '
# The layer of a path: its rank and name; "" for paths outside the layers.
function layer(path) {
    if (path ~ /^base\//) return "0 base"
    if (path ~ /^platform\//) return "1 platform"
    if (path ~ /^crypto\//) return "2 crypto"
    if (path ~ /^payload\//) return "3 payload"
    if (path ~ /^engine\//) return "4 engine"
    if (path ~ /^shell\/win32\/ui\//) return "6 ui"
    if (path ~ /^shell\/win32\//) return "6 win32"
    if (path ~ /^shell\//) return "5 shell"
    if (path ~ /^cli\//) return "6 cli"
    if (path ~ /^web\//) return "6 web"
    if (path ~ /^installer_helper\//) return "9 installer_helper"
    if (path ~ /^resources\//) return "- resources"
    return ""
}
function allowed(fr, fn, tr, tn) {
    if (fn == tn) return 1
    if (fn == "installer_helper") return 0
    if (fn == "ui") return tn == "base" || tn == "platform"
    if (tn == "resources") return 1
    if (tn == "installer_helper") return 0
    if (fn == "web") return tr + 0 < 5
    if (tn == "ui") return fn == "win32"
    return tr + 0 < fr + 0
}
{
    split($0, part, ":")
    file = part[1]
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    to = layer(target)
    if (to == "") next
    split(layer(file), f, " ")
    split(to, t, " ")
    if (!allowed(f[1], f[2], t[1], t[2])) {
        print $0 "   <- " f[2] " includes " t[2]
        bad = 1
    }
}
END {
    if (bad) {
        print "check-layering: includes against the order of the layers (see above)" > "/dev/stderr"
        exit 1
    }
}'
