#!/usr/bin/env bash
# Checks the includes of our own folders against the order of the layers and
# exits 1 when one goes against it:
#
#   base <- texts <- platform <- crypto <- payload <- engine <- command
#        <- {cli, windows, web}
#
# A folder includes its own headers and those of the layers before it; the
# front ends (cli/, windows/, web/) do not include each other. Inside the
# Windows program: windows/toolkit <- windows/forms <- windows/program; the
# window toolkit includes only itself, base/, texts/ and platform/ (it knows
# nothing of the engine or the program). installer_helper/ stands apart (its
# own headers only). resources/ holds data (texts, resource ids) that any
# folder but installer_helper/ may include.
#
# Then, independently of that order, the graph of which folder includes which
# is checked for cycles (tsort), so that a wrong order above cannot hide one;
# and the engine's headers are checked for words of the Windows desktop.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

folders=(base texts platform crypto payload engine command cli windows web installer_helper)
existing=()
for f in "${folders[@]}"; do [ -d "$f" ] && existing+=("$f"); done

# "file:line:#include "target"" for every include of ours.
includes() {
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
        --include='*.h' --include='*.cpp' --include='*.rc' --include='*.c' "${existing[@]}" 2>/dev/null || true
}

# The node of a path: its folder, with the Windows program's three parts apart.
node_awk='
function node(path) {
    if (path ~ /^windows\/(toolkit|forms|program)\//) { split(path, p, "/"); return p[1] "/" p[2] }
    if (path ~ /^(base|texts|platform|crypto|payload|engine|command|cli|windows|web|installer_helper|resources)\//) {
        split(path, p, "/"); return p[1]
    }
    return ""
}
function target_of(line,   t) { t = line; sub(/^[^"]*"/, "", t); sub(/".*/, "", t); return t }
'

status=0
includes | awk "$node_awk"'
function rank(n) {
    if (n == "base") return 0
    if (n == "texts") return 1
    if (n == "platform") return 2
    if (n == "crypto") return 3
    if (n == "payload") return 4
    if (n == "engine") return 5
    if (n == "command") return 6
    if (n == "cli" || n == "web" || n == "windows/toolkit") return 7
    if (n == "windows/forms") return 8
    if (n == "windows/program") return 9
    return -1
}
function allowed(from, to) {
    if (from == to) return 1
    if (from == "installer_helper" || to == "installer_helper") return 0
    if (to == "resources") return 1
    if (from == "windows/toolkit") return to == "base" || to == "texts" || to == "platform"
    if (rank(from) < 0 || rank(to) < 0) return 0
    return rank(to) < rank(from)
}
{
    split($0, part, ":")
    from = node(part[1]); to = node(target_of($0))
    if (to == "") next
    if (!allowed(from, to)) { print $0 "   <- " from " includes " to; bad = 1 }
}
END {
    if (bad) { print "check-layering: includes against the order of the layers (see above)" > "/dev/stderr"; exit 1 }
}' || status=1

# The folder graph: one "from to" pair per include between two folders.
pairs=$(includes | awk "$node_awk"'
{ split($0, part, ":"); from = node(part[1]); to = node(target_of($0))
  if (from != "" && to != "" && from != to) print from, to }' | sort -u)
if [ -n "$pairs" ] && ! cycle=$(tsort <<<"$pairs" 2>&1 >/dev/null) || [ -n "${cycle:-}" ]; then
    echo "check-layering: the folders include each other in a cycle:" >&2
    echo "$cycle" >&2
    status=1
fi
# The engine speaks to every front end in its own terms: no window, dialog
# placement, message pump, taskbar or desktop-shell notion in its headers.
if words=$(grep -nE 'HWND|windows\.h|[Tt]askbar|PumpMessages|NotifyShell|TShellChange|Placement|ParentWindow|ParentRect|TWindowRect|DialogOwner|\bwindows?\b' engine/*.h); then
    echo "$words"
    echo "check-layering: the engine's headers name notions of the Windows front end (see above)" >&2
    status=1
fi
exit $status
