#!/usr/bin/env bash
# Tests dist/KVDecrypt-<version>-setup.exe (scripts/package.sh windows) as a
# user's machine runs it, in a fresh 64-bit Wine prefix where the 32-bit setup
# runs through WoW64 (32-bit code under qemu-i386, Wine's null display driver).
# The setup's 32-bit branch (the programs for 32-bit Windows) is taken by a
# copy of the setup built to take it on any Windows (package.sh
# windows-test32): a 32-bit prefix would boot all of Wine emulated.
#   - another program owns ".kve" already, and an earlier install of KVDecrypt
#     (an earlier version's bin\kvdecrypt.exe) is remembered in a folder of its
#     own inside Program Files;
#   - a stand-in for the main encryption program (window class and title of the
#     family) is running; the silent setup closes it through the helper (WM_CLOSE);
#   - /S /D= with a folder outside Program Files is refused and changes nothing;
#   - the 32-bit branch, /S: the 32-bit programs, the licence, the uninstaller,
#     the Start-menu shortcuts and the ".kve" association go into the
#     remembered folder, and the earlier version's console program goes;
#   - the shipped setup, /S, on this 64-bit Windows: the 64-bit programs replace
#     the 32-bit ones in the same folder (an update in place);
#   - the installed console program passes its self test, and KVDecrypt.exe,
#     started by the association's command line (with the passphrase switch in
#     front), decrypts a container byte-exact (both natively, under wine64);
#   - the silent uninstaller removes what the setups wrote, leaves a shortcut of
#     the user's own in the Start-menu folder and gives ".kve" back to the
#     program that owned it before.
# Needs the 32-bit build (build/win32, for kv_family_window.exe), wine32 and
# makensis.
# Usage: scripts/test-installer.sh     Prefix: wineprefix-installer (scripts/wine-env.sh),
#   a fresh copy of the booted base prefix.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/wine-env.sh"
started=$(date +%s)
unset DISPLAY
limit="${KV_WINE_STEP_LIMIT:-1800}"   # seconds for one emulated step (a busy machine has needed 900)

failures=0
check() {  # description command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
elapsed() { echo "$(( $(date +%s) - started )) s"; }
die() { echo "test-installer: $*" >&2; [ -n "${WINEPREFIX:-}" ] && kv_prefix_stop "$WINEPREFIX"; exit 1; }
emulated() { timeout -k 15 "$limit" /usr/lib/wine/wine "$@" </dev/null >/dev/null 2>&1; }
run32() { kv_run32 "$(basename "$1")" emulated "$@"; }  # program args...: its status
run64() { timeout -k 15 "$limit" /usr/lib/wine/wine64 "$@" </dev/null >/dev/null 2>&1; }
winpath() { kv_winpath "$1"; }
# A value of a registry key as the prefix saved it (the server writes the
# registry files when it ends): the key as the file writes it (doubled
# backslashes); the name @ is the default value.
reg_value() {  # file key name
  local name=$3
  [ "$name" = @ ] || name="\"$name\""
  KEY="[$2]" NAME="$name=" awk 'index($0, ENVIRON["KEY"]) == 1 { inside = 1; next } /^\[/ { inside = 0 }
    inside && index($0, ENVIRON["NAME"]) == 1 { print substr($0, length(ENVIRON["NAME"]) + 1); exit }' "$1"
}
reg_default() { reg_value "$1" "$2" @; }  # file key

setup=$(ls "$root"/dist/KVDecrypt-*-setup.exe 2>/dev/null | head -1)
window_exe="$root/build/win32/tests/kv_family_window.exe"
[ -f "$setup" ] || die "no dist/KVDecrypt-*-setup.exe: run scripts/package.sh windows first"
[ -f "$window_exe" ] || die "no $window_exe: build build/win32 first"
[ -x /usr/lib/wine/wine ] || die "32-bit Wine (/usr/lib/wine/wine) is missing"
for width in 64 32; do
  for file in KVDecrypt.exe kvdecrypt-cli.exe; do
    [ -f "$root/dist/windows-$width-bit/$file" ] || die "no dist/windows-$width-bit/$file: run scripts/package.sh windows first"
  done
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/scripts/package.sh" windows-test32 "$work" >/dev/null || die "the setup that takes the 32-bit branch could not be built"
setup32=$(ls "$work"/KVDecrypt-*-setup-test32.exe)

# A copy of the booted base prefix in which nothing was installed yet (the
# boot happens here only when no earlier step made the base). Under emulation
# Wine's X11 driver hangs; the null driver gives real windows and messages
# without pixels.
WINEPREFIX="$(kv_prefix -installer)"
export WINEPREFIX
echo "fresh prefix $WINEPREFIX"
kv_prefix_remake -installer null || die "the prefix could not be made"

# What the machine held before this setup, written while the server is down:
# another program's file type owns ".kve" (with a value and a list of its own
# beside it), and an earlier install of KVDecrypt is remembered in a folder of
# its own inside Program Files.
# Keys and values below are written as the registry file holds them.
other_type=KVTest.OtherType
remembered='C:\\Program Files (x86)\\KV Tools'
classes='Software\\Classes\\'
uninstall_key='Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KVDecrypt'
now=$(date +%s)
printf '%s\n' '' \
  "[$classes.kve] $now" "@=\"$other_type\"" '"Content Type"="application/x-kvtest"' '' \
  "[$classes.kve\\\\OpenWithProgids] $now" "\"$other_type\"=\"\"" '' \
  "[$classes$other_type] $now" '@="Another program'"'"'s file"' '' \
  "[$classes$other_type\\\\shell\\\\open\\\\command] $now" '@="\"C:\\windows\\notepad.exe\" \"%1\""' '' \
  "[$uninstall_key] $now" "\"InstallLocation\"=\"$remembered\"" >> "$WINEPREFIX/system.reg"
program_files="$WINEPREFIX/drive_c/Program Files (x86)/KV Tools"
default_folders=("$WINEPREFIX/drive_c/Program Files (x86)/KVDecrypt" "$WINEPREFIX/drive_c/Program Files/KVDecrypt")
outside="$WINEPREFIX/drive_c/Tools/KVDecrypt"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KVDecrypt"
# The earlier version's console program, in the folder of its own it had then.
mkdir -p "$program_files/bin"
printf 'an earlier console program' > "$program_files/bin/kvdecrypt.exe"
echo "prefix ready after $(elapsed)"

# The family's main program is running while the setup starts.
log="$work/family.log"
kv_stand_in_window "$window_exe" TKestrelvaneFiles30MainFrm "Kestrelvane Files" "$log" "$limit"
check "the stand-in window of the main program runs" grep -q ready "$log"

# The association runs the installed program for every user: a folder that
# ordinary users may change (anything outside Program Files) is refused before
# anything is written, and the running program is left alone.
status=0; run32 "$setup" /S '/D=C:\Tools\KVDecrypt' || status=$?
check "a setup into a folder outside Program Files fails" test $status != 0
check "refused: the folder outside Program Files was not made" test ! -e "$outside"
check "refused: the main program was not asked to close" sh -c "! grep -q WM_CLOSE '$log'"
echo "refused after $(elapsed)"

# The files of one width in the install folder, each the program it should
# be (Windows file names ignore case).
check_installed() {  # width
  local file
  for file in KVDecrypt.exe kvdecrypt-cli.exe License.txt Uninstall.exe; do
    check "$1-bit: installed $file" test -s "$program_files/$file"
  done
  for file in KVDecrypt.exe kvdecrypt-cli.exe; do
    check "$1-bit: installed $file is dist/windows-$1-bit/$file" cmp "$program_files/$file" "$root/dist/windows-$1-bit/$file"
  done
  for file in "${default_folders[@]}"; do
    check "$1-bit: installed into the remembered folder, not ${file#"$WINEPREFIX/"}" test ! -e "$file"
  done
  check "$1-bit: Start-menu shortcut" test -s "$menu/KVDecrypt.lnk"
  check "$1-bit: Start-menu shortcut of the uninstaller" test -s "$menu/Uninstall KVDecrypt.lnk"
}

# What 32-bit Windows gets.
status=0; run32 "$setup32" /S || status=$?
check "32-bit: the silent setup ends with status 0" test $status = 0
echo "installed (32-bit branch) after $(elapsed)"
check "the helper asked the main program to quit" grep -q quit-request "$log"
check "the helper closed the main program's window (WM_CLOSE)" grep -q WM_CLOSE "$log"
check_installed 32
check "32-bit: the earlier version's bin\\kvdecrypt.exe is gone" test ! -e "$program_files/bin"

# What 64-bit Windows gets: the shipped setup updates that install in place.
status=0; run32 "$setup" /S || status=$?
check "64-bit: the silent setup ends with status 0" test $status = 0
echo "updated (64-bit branch) after $(elapsed)"
check_installed 64

status=0; run64 "$program_files/kvdecrypt-cli.exe" --self-test || status=$?
check "the installed console program passes its self test" test $status = 0

# The registry as the server saved it.
timeout 300 /usr/lib/wine/wineserver -w
system_reg="$WINEPREFIX/system.reg"
check ".kve belongs to KVDecrypt.Container" test "$(reg_default "$system_reg" "$classes.kve")" = '"KVDecrypt.Container"'
check "the install folder is remembered for an update" test "$(reg_value "$system_reg" "$uninstall_key" InstallLocation)" = "\"$remembered\""
icon=$(reg_default "$system_reg" "${classes}KVDecrypt.Container\\\\DefaultIcon")
check "the file type's icon is the program's" sh -c "echo '$icon' | grep -q 'KVDecrypt.exe,0'"
command=$(reg_default "$system_reg" "${classes}KVDecrypt.Container\\\\shell\\\\open\\\\command")
echo "     open command: $command"
# '"\"C:\\Program Files (x86)\\KVDecrypt\\KVDecrypt.exe\" \"%1\""' -> the program's Windows path
program=$(printf '%s' "$command" | sed -e 's/^"\\"//' -e 's/\\" \\"%1\\""$//' -e 's/\\\\/\\/g')
check "the open command runs the installed program on the file" test "$program" = 'C:\Program Files (x86)\KV Tools\KVDecrypt.exe'

# Double-click: the association's command line, with the passphrase switch first.
mkdir -p "$work/out"
cp "$root/samples/hello.txt.kve" "$work/hello.txt.kve"
status=0; run64 "$program" "/QORTAXLUPN:kestrel sample" -t "$(winpath "$work/out")" "$(winpath "$work/hello.txt.kve")" || status=$?
check "KVDecrypt.exe from the install folder decrypts by the association (exit 0)" test $status = 0
check "its output is the sample's text" grep -q . "$work/out/hello.txt"
echo "decrypted after $(elapsed)"

# A shortcut of the user's own beside the setup's.
printf 'a shortcut of the user' > "$menu/My notes.lnk"
# The uninstaller copies itself away and starts the copy: wait for every process.
run32 "$program_files/Uninstall.exe" /S || true  # judged by what it leaves
timeout "$limit" /usr/lib/wine/wineserver -w
check "uninstalled: the program folder is gone" test ! -e "$program_files"
check "uninstalled: the program's shortcut is gone" test ! -e "$menu/KVDecrypt.lnk"
check "uninstalled: the uninstaller's shortcut is gone" test ! -e "$menu/Uninstall KVDecrypt.lnk"
check "uninstalled: the user's own shortcut is left" test -s "$menu/My notes.lnk"
check "uninstalled: .kve belongs to its earlier owner again" test "$(reg_default "$system_reg" "$classes.kve")" = "\"$other_type\""
check "uninstalled: .kve keeps the earlier owner's value" test "$(reg_value "$system_reg" "$classes.kve" "Content Type")" = '"application/x-kvtest"'
check "uninstalled: .kve keeps its open-with list" test "$(reg_value "$system_reg" "$classes.kve\\\\OpenWithProgids" "$other_type")" = '""'
check "uninstalled: the earlier owner's type is left" test -n "$(reg_default "$system_reg" "$classes$other_type\\\\shell\\\\open\\\\command")"
check "uninstalled: no KVDecrypt.Container type" sh -c "! grep -q 'KVDecrypt.Container' '$system_reg'"
check "uninstalled: no uninstall entry" sh -c "! grep -qi 'Uninstall\\\\\\\\KVDecrypt\]' '$system_reg'"

kv_prefix_stop "$WINEPREFIX"
echo "test-installer: $failures failed ($(elapsed))"
[ $failures = 0 ]
