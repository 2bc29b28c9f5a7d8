# shellcheck shell=bash
# Named steps for ./test: each runs with its output in a log of its own, is
# timed, and counts its passed and failed checks; sourced (never run alone).
#   kv_run NAME [OPTIONS] -- COMMAND...     runs it; ./test goes on when it ended
#   kv_start NAME [OPTIONS] -- COMMAND...   runs it beside the steps that follow
#   kv_wait STEP...                         until those steps ended
#   kv_left_out WHY STEP...                 steps knowingly left out, named in the summary
#   kv_finish                               table, summary; status 1 if a step failed
# Options: --after STEP...: the step waits for those steps; when one of them
# failed it does not run and counts as failed. --wait STEP...: it waits for
# them whatever their result (two users of one resource). --setup: a build or a preparation, shown in the
# table but counted only when it fails. A step that writes "passed failed" to
# $KV_STEP_COUNTS is counted so (kv_count_ctest does it from CTest's output);
# otherwise it counts as one check, judged by its exit status.
# Logs: $kv_steps_dir/NAME.log. At a step's end its log is shown: all of it on
# failure, its last lines (build progress left out) on success.
kv_steps_dir="${KV_STEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kvdecrypt/steps}"
kv_steps_began=$SECONDS
kv_steps_order=()
rm -rf "$kv_steps_dir"
mkdir -p "$kv_steps_dir"

kv_run() { kv_step_parse "$@" && ( kv_step_body ); }  # a subshell: its own CPU count
kv_start() {
  kv_step_parse "$@" || return
  kv_step_body &
  echo $! >"$kv_steps_dir/$kv_step_name.pid"
}

kv_step_parse() {  # sets kv_step_name, kv_step_after, kv_step_setup, kv_step_command
  kv_step_name=$1; shift
  kv_step_after=(); kv_step_waits=(); kv_step_setup=0
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case "$1" in
      --after) shift; while [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; do kv_step_after+=("$1"); shift; done ;;
      --wait) shift; while [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; do kv_step_waits+=("$1"); shift; done ;;
      --setup) kv_step_setup=1; shift ;;
      *) echo "steps: $kv_step_name: unknown option $1" >&2; return 1 ;;
    esac
  done
  [ "${1:-}" = -- ] || { echo "steps: $kv_step_name: no command after --" >&2; return 1; }
  shift
  kv_step_command=("$@")
  kv_steps_order+=("$kv_step_name")
  echo "$kv_step_setup" >"$kv_steps_dir/$kv_step_name.setup"
}

kv_step_body() {
  local name=$kv_step_name dir=$kv_steps_dir before blocked="" status=0
  kv_wait "${kv_step_waits[@]}"
  for before in "${kv_step_after[@]}"; do
    kv_wait "$before"
    [ "$(cat "$dir/$before.status")" = 0 ] || blocked="${blocked:+$blocked, }$before"
  done
  local start=$((SECONDS - kv_steps_began))
  echo "$start" >"$dir/$name.start"
  if [ -n "$blocked" ]; then
    echo "not run: $blocked failed" >"$dir/$name.log"
    echo "0 1" >"$dir/$name.counts"
    status=1
  else
    kv_steps_say "$(printf '==== %s started (%d s)' "$name" "$start")"
    KV_STEP_COUNTS="$dir/$name.counts" "${kv_step_command[@]}" >"$dir/$name.log" 2>&1 </dev/null || status=$?
  fi
  kv_step_cpu >"$dir/$name.cpu"
  echo $((SECONDS - kv_steps_began)) >"$dir/$name.end"
  kv_step_show "$name" "$status"
  echo "$status" >"$dir/$name.status"   # last: kv_wait reads it as the end
  return "$status"
}

# CPU seconds the step's processes used (user and system; Wine's servers,
# which run detached, are not among them): unlike its time, this hardly
# depends on what runs beside it.
# `times` runs here, not in a subshell: a subshell's own count starts at zero.
kv_step_cpu() {
  local raw="$kv_steps_dir/.times.$BASHPID"
  times >"$raw"
  awk 'NR == 2 { t = 0; for (i = 1; i <= NF; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d\n", t }' "$raw"
  rm -f "$raw"
}

kv_steps_say() { ( flock 9; printf '%s\n' "$@" ) 9>"$kv_steps_dir/.print.lock"; }

kv_step_show() {  # name status
  local dir=$kv_steps_dir took
  took=$(( $(cat "$dir/$1.end") - $(cat "$dir/$1.start") ))
  (
    flock 9
    if [ "$2" = 0 ]; then
      printf -- '---- %s passed (%d s; log %s)\n' "$1" "$took" "$dir/$1.log"
      grep -v '^\[[0-9]*/[0-9]*\] ' "$dir/$1.log" | tail -n 12 | sed 's/^/  /'
    else
      printf -- '---- %s FAILED (status %s, %d s; log %s)\n' "$1" "$2" "$took" "$dir/$1.log"
      grep -v '^\[[0-9]*/[0-9]*\] ' "$dir/$1.log" | sed 's/^/  /'
    fi
  ) 9>"$dir/.print.lock"
}

kv_left_out() {  # why steps...
  local why=$1; shift
  printf '%s: %s\n' "$why" "$*" >>"$kv_steps_dir/.left-out"
}

kv_wait() {  # steps...: works from the steps beside, too (no child to wait for there)
  local name
  for name in "$@"; do
    [ -e "$kv_steps_dir/$name.setup" ] || { echo "steps: no step $name" >&2; return 1; }
    while [ ! -e "$kv_steps_dir/$name.status" ]; do sleep 2; done
  done
}

# CTest's "N% tests passed, F tests failed out of T" as counts; a run that
# failed without that line (a build or a crash of CTest itself) is one failure.
kv_count_ctest() {  # log status
  local total failed
  total=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\).*/\1/p' "$1" | tail -1)
  failed=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of.*/\1/p' "$1" | tail -1)
  if [ -z "$total" ]; then total=1; failed=1; fi
  [ "$2" = 0 ] || [ "$failed" != 0 ] || failed=1
  echo "$((total - failed)) $failed" >"$KV_STEP_COUNTS"
  return "$2"
}

kv_finish() {
  local dir=$kv_steps_dir name passed failed all_passed=0 all_failed=0
  kv_wait "${kv_steps_order[@]}"
  rm -f "$dir/.summary"
  kv_steps_table | tee "$dir/time-table.txt"
  printf '\n==== summary\n'
  if [ -e "$dir/.summary" ]; then
    while read -r name passed failed; do
      printf '  %-8s %s passed, %s failed\n' "$name" "$passed" "$failed"
      all_passed=$((all_passed + passed)); all_failed=$((all_failed + failed))
    done <"$dir/.summary"
  fi
  echo "${all_passed} passed, ${all_failed} failed"
  if [ -s "$dir/.left-out" ]; then
    echo "LEFT OUT on purpose (these steps did not run):"
    sed 's/^/  /' "$dir/.left-out"
  fi
  ! grep -qvx 0 "$dir"/*.status
}

# Seconds since ./test began; cpu: the step's own CPU seconds. Writes the
# counted steps' "name passed failed" lines to .summary.
kv_steps_table() {
  local dir=$kv_steps_dir name status counts passed failed start end cpu cpu_all=0
  printf '\n==== time table (%d s in all; load average %s)\n' $((SECONDS - kv_steps_began)) "$(cut -d' ' -f1-3 /proc/loadavg)"
  printf '  %-16s %7s %7s %7s %7s  %-7s %s\n' step start end took cpu result checks
  for name in "${kv_steps_order[@]}"; do
    status=$(cat "$dir/$name.status")
    if [ -s "$dir/$name.counts" ]; then counts=$(cat "$dir/$name.counts")
    elif [ "$status" = 0 ]; then counts="1 0"; else counts="0 1"; fi
    read -r passed failed <<<"$counts"
    [ "$status" = 0 ] || [ "$failed" != 0 ] || { passed=$((passed > 0 ? passed - 1 : 0)); failed=1; }
    if [ "$(cat "$dir/$name.setup")" = 1 ] && [ "$status" = 0 ]; then passed=-
    else echo "$name $passed $failed" >>"$dir/.summary"; fi
    start=$(cat "$dir/$name.start"); end=$(cat "$dir/$name.end"); cpu=$(cat "$dir/$name.cpu" 2>/dev/null || echo 0)
    cpu_all=$((cpu_all + cpu))
    printf '  %-16s %6ss %6ss %6ss %6ss  %-7s %s\n' "$name" "$start" "$end" $((end - start)) "$cpu" \
      "$([ "$status" = 0 ] && echo ok || echo FAILED)" "$([ "$passed" = - ] || echo "$passed passed, $failed failed")"
  done
  printf '  %-16s %7s %7s %7s %6ss\n' "all steps" "" "" "" "$cpu_all"
}
