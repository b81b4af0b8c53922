# Shared by the benchmark scripts: a Windows program's Linux process in our own prefix, its
# CPU time and context switches, and the end of its start-up. Source it after wine-env.sh.
#   proc_sample PID          -> "<cpu microseconds> <context switches>" over its threads
#   linux_pid IMAGE          -> the live Linux process of a Windows image name (empty: none)
#   wait_pid IMAGE           -> the same, waiting up to 20 s for it to appear
#   wait_memory_settled PID… -> waits until the resident memory of all of them stayed the
#                               same for two seconds (at most two minutes)

# The scheduler's own count of time on the CPU (schedstat, nanoseconds) where the kernel
# keeps it: a lean idle second costs less than one clock tick of utime and stime.
proc_sample() {
  local pid=$1 us=0 switches=0 task stat rest n ns
  for task in /proc/"$pid"/task/*; do
    if read -r ns _ <"$task/schedstat" 2>/dev/null; then
      us=$((us + ns / 1000))
    else
      stat=$(cat "$task/stat" 2>/dev/null) || continue
      rest=${stat##*) }
      # shellcheck disable=SC2086
      set -- $rest
      us=$((us + (${12} + ${13}) * 1000000 / $(getconf CLK_TCK)))
    fi
    for n in $(awk '/ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null); do
      switches=$((switches + n))
    done
  done
  echo "$us $switches"
}
linux_pid() {
  local p
  for p in $(pgrep -x "${1:0:15}" || true); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    grep -q '^State:.*Z' /proc/"$p"/status 2>/dev/null || { echo "$p"; return; }
  done
}
wait_pid() {
  local i p
  for i in $(seq 1 200); do
    p=$(linux_pid "$1")
    [ -n "$p" ] && { echo "$p"; return; }
    sleep 0.1
  done
}
# A first paint of a large screen takes a while: the start-up is over when the memory stops
# changing.
resident_kb() { awk '/^VmRSS/ { print $2 }' /proc/"$1"/status 2>/dev/null; }
wait_memory_settled() {
  local last="" now same=0 i pid
  for i in $(seq 1 120); do
    now=""
    for pid in "$@"; do now="$now $(resident_kb "$pid")"; done
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    [ "$same" -ge 2 ] && return 0
    last=$now
    sleep 1
  done
  echo "the memory did not settle within two minutes" >&2
}
