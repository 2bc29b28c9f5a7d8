# Wine for the Windows test runs; sourced by ./test, cmake/wine-run,
# scripts/test-installer.sh and scripts/win32-screenshots.sh (never run on its own).
#
# Every prefix lives under KV_WINE_ROOT (~/.cache/kvdecrypt/wine by default):
#   wineprefix-base    booted once; the others start as copies of it
#   wineprefix64       64-bit test programs, on the test display
#   wineprefix64-ui    the desktop program's tests (they set its language)
#   wineprefix64-shots the window tour (it changes the DPI)
#   wineprefixwow      32-bit programs, through the 32-bit loader
#   wineprefix-installer  the installer test's fresh machine (made anew each run)
#
# 32-bit programs run in a 64-bit prefix (WoW64): its syswow64 folder holds
# the 32-bit DLLs, and Wine's own services stay 64-bit and run natively. Only
# the 32-bit programs themselves go through qemu-i386. (A separate 32-bit
# prefix had to boot all of Wine under emulation: over 10 minutes idle, and
# more than twice 15 minutes while builds ran.)

KV_WINE_ROOT="${KV_WINE_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/kvdecrypt/wine}"
export WINEDEBUG=-all
# No Mono or Gecko download dialogs, and no menu entries made for programs
# that the tests never open from a menu.
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
unset WINEARCH

kv_prefix() {  # name: the folder of that prefix
  echo "$KV_WINE_ROOT/wineprefix$1"
}

kv_wine_loader() {  # win64|win32
  if [ "$1" = win32 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

kv_prefix_processes() {  # prefix: the pids of every process that uses it
  grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

kv_prefix_cpu() {  # prefix: clock ticks its processes have used so far
  local pid total=0 stat
  for pid in $(kv_prefix_processes "$1"); do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    set -- ${stat##*) }   # fields after the command name, which may hold blanks
    total=$((total + ${12} + ${13}))
  done
  echo $total
}

# Runs a command of a prefix and waits for it while it makes progress: it is
# stopped only when the prefix's processes used no CPU time for KV_WINE_IDLE
# seconds (a hang), or after KV_WINE_LIMIT seconds in all. Under emulation on
# a loaded machine a boot needs many minutes, so no fixed short limit fits.
kv_run_watched() {  # prefix what command...: 0 when it finished, with its status
  local prefix=$1 what=$2; shift 2
  local idle_limit=${KV_WINE_IDLE:-300} limit=${KV_WINE_LIMIT:-3600}
  "$@" &
  local pid=$! start=$SECONDS last_change=$SECONDS last_cpu=-1 cpu
  while kill -0 $pid 2>/dev/null; do
    sleep 10
    cpu=$(kv_prefix_cpu "$prefix")
    if [ "$cpu" != "$last_cpu" ]; then last_cpu=$cpu; last_change=$SECONDS; fi
    if [ $((SECONDS - last_change)) -ge "$idle_limit" ]; then
      echo "$what: no progress for ${idle_limit} s; stopped"
      kv_prefix_stop "$prefix"; kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null
      return 124
    fi
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      echo "$what: still running after ${limit} s; stopped"
      kv_prefix_stop "$prefix"; kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null
      return 124
    fi
  done
  wait $pid
}

kv_prefix_stop() {  # prefix: its server and, with it, every process of it
  WINEPREFIX="$1" /usr/lib/wine/wineserver -k 2>/dev/null || true
}

# Boots the base prefix once. A boot that did not complete leaves no marker,
# so the next run starts it again from nothing instead of trusting half a prefix.
# Steps that run side by side may ask at the same time: one boots, the others wait.
kv_base_ready() {
  mkdir -p "$KV_WINE_ROOT"
  ( flock 9 && kv_base_boot ) 9>"$KV_WINE_ROOT/.base.lock"
}
kv_base_boot() {
  local base
  base=$(kv_prefix -base)
  # KV_BASE_WOW=0: a 64-bit base only, where 32-bit programs cannot start. A
  # base booted so is booted again once they can.
  local wow=${KV_BASE_WOW:-1}
  [ -e "$base/.kv-booted" ] && { [ "$wow" = 0 ] || [ "$(cat "$base/.kv-booted")" != 0 ]; } && return 0
  kv_prefix_stop "$base"
  rm -rf "$base"
  mkdir -p "$KV_WINE_ROOT"
  echo "booting the base Wine prefix $base"
  local began=$SECONDS
  if ! WINEPREFIX="$base" kv_run_watched "$base" "wineboot --init" \
         /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1; then
    echo "FAILED: wineboot --init of $base"
    return 1
  fi
  # wineboot returns before the services it started have finished their work.
  if ! WINEPREFIX="$base" kv_run_watched "$base" "the first services of $base" \
         /usr/lib/wine/wineserver -w; then
    echo "FAILED: the services of $base did not end"
    return 1
  fi
  if [ ! -e "$base/drive_c/windows/system32/kernel32.dll" ]; then
    echo "FAILED: $base has no kernel32.dll after its boot"
    return 1
  fi
  if [ "$wow" = 1 ] && [ ! -e "$base/drive_c/windows/syswow64/kernel32.dll" ]; then
    echo "FAILED: $base has no 32-bit kernel32.dll (syswow64) after its boot"
    return 1
  fi
  echo "$wow" >"$base/.kv-booted"
  echo "base prefix booted in $((SECONDS - began)) s"
}

# A test prefix is a copy of the base prefix; "null" gives it Wine's null
# display driver (windows, messages and dialogs are real, nothing is drawn),
# which the emulated 32-bit programs need: the X11 driver hangs under qemu.
kv_prefix_make() {  # name [null]
  local prefix
  prefix=$(kv_prefix "$1")
  [ -e "$prefix/.kv-booted" ] && return 0
  kv_base_ready || return 1
  kv_prefix_stop "$prefix"
  rm -rf "$prefix" "$prefix.tmp"
  cp -a "$(kv_prefix -base)" "$prefix.tmp" || return 1
  [ "${2:-}" != null ] || kv_prefix_null_display "$prefix.tmp"
  mv "$prefix.tmp" "$prefix"
}

kv_prefix_null_display() {  # prefix folder, its server down
  grep -q '^"Graphics"="null"' "$1/user.reg" ||
    printf '\n%s\n%s\n' "[Software\\\\Wine\\\\Drivers] $(date +%s)" '"Graphics"="null"' >> "$1/user.reg"
}

# A fresh copy: whatever an earlier run left in that prefix is gone.
kv_prefix_remake() {  # name [null]
  local prefix
  prefix=$(kv_prefix "$1")
  kv_prefix_stop "$prefix"
  rm -rf "$prefix"
  kv_prefix_make "$@"
}

# The emulator itself sometimes dies of a host SIGSEGV in a multi-threaded
# 32-bit Wine process ("qemu: uncaught target signal 11", status 139) where a
# rerun of the same program passes. Such a run is repeated once, and says so;
# a second crash is the run's result. --unless names a check that tells when
# the first run got far enough that a second one would be wrong (a window
# that came up and was then closed by the test). --stopped-too repeats a run
# that a time limit stopped (timeout's 124, or 137 after its KILL) as well.
kv_run32() {  # [--unless CHECK] [--stopped-too] what command...: the command's status
  local unless="" stopped_too=0
  if [ "$1" = --unless ]; then unless=$2; shift 2; fi
  if [ "$1" = --stopped-too ]; then stopped_too=1; shift; fi
  local what=$1 status=0 reason; shift
  "$@" || status=$?
  case $status in
    139) reason="the 32-bit emulator crashed (status 139)" ;;
    124|137) [ $stopped_too = 1 ] || return "$status"
             reason="$what was stopped by its time limit (a hung emulated run)" ;;
    *) return "$status" ;;
  esac
  if [ -n "$unless" ] && $unless; then return "$status"; fi
  echo "$reason; running $what once more" >&2
  status=0
  "$@" || status=$?
  return "$status"
}

# A 32-bit test program with threads of its own: under qemu-i386 such a process
# now and then crashes, or hangs for good (every thread waiting on the
# wineserver), when two of its threads run on two processors at once. It runs
# on one processor (which makes that rarer, not impossible: one run in seven
# still hung), is stopped after SECONDS, and is tried up to three times while
# it is stopped or crashes. Only for programs that another run cannot harm.
kv_run32_limited() {  # seconds what command...: the command's status
  local limit=$1 what=$2 cpu status=0; shift 2
  cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)
  local limited=(timeout -k 20 "$limit" taskset -c "$cpu")
  kv_run32 --stopped-too "$what" "${limited[@]}" "$@" || status=$?
  case $status in 124|137|139) ;; *) return "$status" ;; esac
  echo "$what was stopped or crashed again (status $status); a last try" >&2
  "${limited[@]}" "$@"
}

# A Windows path on the host's drive Z:.
kv_winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# A stand-in for another program's main window (tests/kv_family_window.exe,
# 32-bit): it runs detached, writes "ready" to its log once its window is up
# and logs the messages it gets (WM_CLOSE, ...). Waits until it is ready.
kv_stand_in_window() {  # exe class title log [seconds]: 0 once it is ready
  local exe=$1 class=$2 title=$3 log=$4 limit=${5:-1800}
  (setsid bash -c 'source "$0"; kv_stand_in_run "$@"' "${BASH_SOURCE[0]}" "$exe" "$class" "$title" "$log" \
     </dev/null >/dev/null 2>&1 &)
  for _ in $(seq "$limit"); do grep -q ready "$log" 2>/dev/null && return 0; sleep 1; done
  return 1
}
kv_stand_in_run() {  # exe class title log (in the detached shell)
  local log=$4
  kv_stand_in_was_ready() { grep -q ready "$log" 2>/dev/null; }
  kv_run32 --unless kv_stand_in_was_ready "the stand-in window" \
    /usr/lib/wine/wine "$1" "$2" "$3" "$(kv_winpath "$log")"
}

# Readiness of the 32-bit side: the 32-bit kernel32.dll is in place and a
# trivial 32-bit program starts, prints and ends.
kv_prefix_ready32() {  # name
  local prefix out
  prefix=$(kv_prefix "$1")
  if [ ! -e "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; then
    echo "FAILED: $prefix has no 32-bit kernel32.dll (syswow64)"
    return 1
  fi
  kv_wine_up "$1" || return 1
  local began=$SECONDS
  out=$(WINEPREFIX="$prefix" kv_run_watched "$prefix" "the 32-bit readiness check" \
          /usr/lib/wine/wine cmd /c echo kv-ready32 </dev/null 2>&1)
  if ! grep -q kv-ready32 <<<"$out"; then
    echo "FAILED: a trivial 32-bit program did not run in $prefix:"
    echo "$out" | tail -5
    return 1
  fi
  echo "a 32-bit program ran in $prefix (first start: $((SECONDS - began)) s)"
}

# A persistent server with Wine's services started, so that test processes
# neither pay for them nor leave them holding CTest's output pipe open.
# A start that fails is tried once more from a stopped server (seen once: a
# wineboot that ended with an error after a few seconds in a fresh copy).
kv_wine_up() {  # name
  local prefix attempt status
  prefix=$(kv_prefix "$1")
  for attempt in 1 2; do
    kv_prefix_stop "$prefix"
    WINEPREFIX="$prefix" setsid /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 &
    sleep 1
    status=0
    WINEPREFIX="$prefix" kv_run_watched "$prefix" "the services of $prefix" \
      setsid /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -eq 0 ] && return 0
    echo "Wine's services did not start in $prefix (attempt $attempt, status $status)"
  done
  kv_prefix_stop "$prefix"
  echo "FAILED: Wine's services did not start in $prefix"
  return 1
}

kv_wine_down() {  # name
  kv_prefix_stop "$(kv_prefix "$1")"
}

# A virtual display for the windows of the tests: the first free one of the
# range, or of KV_DISPLAY_RANGE ("first last") where several runs share a machine.
kv_xvfb_pid=""
kv_start_display() {  # first-display last-display [screen]
  local n first=$1 last=$2
  if [ -n "${KV_DISPLAY_RANGE:-}" ]; then read -r first last <<<"$KV_DISPLAY_RANGE"; fi
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${3:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
    kv_xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    return 0
  done
  echo "no free X display for Xvfb" >&2
  return 1
}
