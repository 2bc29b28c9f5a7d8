#!/usr/bin/env bash
# Builds the Linux package into dist/ (scripts/package.sh deb) and tests it as
# a user installs it: dpkg -i, the program and its manual page, then purge and
# nothing of it left on the system. Needs root (dpkg).
# Usage: scripts/test-packages.sh
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
failures=0
check() {  # description command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

"$root/scripts/package.sh" deb || { echo "FAIL building the .deb"; exit 1; }
deb=$(ls -t "$root"/dist/kvdecrypt_*_"$(dpkg --print-architecture)".deb | head -1)
echo "testing $deb"

# A version already installed (an earlier run stopped half-way) goes first.
dpkg -s kvdecrypt >/dev/null 2>&1 && dpkg --purge kvdecrypt >/dev/null
listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$')

check "the package lists its files" test -n "$listed"
check "dpkg -i" dpkg -i "$deb"
check "kvdecrypt on the PATH" test "$(command -v kvdecrypt)" = /usr/bin/kvdecrypt
check "kvdecrypt --self-test" kvdecrypt --self-test
check "kvdecrypt --version matches the package" test "$(kvdecrypt --version)" = "kvdecrypt $(dpkg-deb -f "$deb" Version)"
page=/usr/share/man/man1/kvdecrypt.1.gz
check "man -l renders the page without warnings" sh -c "MANWIDTH=80 man -l $page 2>&1 >/dev/null | grep -q . && exit 1; MANWIDTH=80 man -l $page | grep -q 'EXIT STATUS'"
check "man finds the page by name" sh -c "man -w kvdecrypt | grep -q kvdecrypt.1"
check "bash completion offers the options" bash -c ". /usr/share/bash-completion/completions/kvdecrypt; COMP_WORDS=(kvdecrypt --passphrase-fi); COMP_CWORD=1; _kvdecrypt; [ \"\${COMPREPLY[*]}\" = --passphrase-file ]"
check "the licence" grep -q 'Tolvern Technologies' /usr/share/doc/kvdecrypt/copyright
# A sample decrypted by the installed program.
work=$(mktemp -d)
if [ -f "$root/samples/hello.txt.kve" ]; then
  check "the sample decrypts" sh -c "echo 'kestrel sample' | kvdecrypt -q --passphrase-file - -t '$work' '$root/samples/hello.txt.kve' && test -s '$work/hello.txt'"
fi
rm -rf "$work"

check "dpkg --purge" dpkg --purge kvdecrypt
check "dpkg forgot the package" sh -c "! dpkg -s kvdecrypt"
left=""
for file in $listed; do [ -e "$file" ] && left="$left $file"; done
check "no file of the package left${left:+:$left}" test -z "$left"
check "no folder of the package left" sh -c "! test -e /usr/share/doc/kvdecrypt"

echo "test-packages: $failures failed"
[ $failures = 0 ]
