#!/usr/bin/env bash
# demo-test.sh <build folder> <case>: runs the demonstration (scripts/demo.sh) from an already
# built tree under a virtual display, as the README's command does without a display, each
# run below a folder of its own, and checks how it ends:
#   clean           the simulated unit as it comes: the configurator retrieves, and the
#                   demonstration ends 0 saying so;
#   refused-record  a G record with a field "x10" (no number), which the configurator refuses however
#                   often it asks (the unit answers every time): it must end non-zero, FAILED;
#   named-number    a G record with a field "1x0": the configurator takes it (as the number 1,
#                   kept as it came) and names it in a warning box after the retrieve: it
#                   must end non-zero, FAILED;
#   unit-dies       the unit's reply to H lost on the way, and the unit ends while the
#                   configurator waits for it (every request the unit logged has its reply; the
#                   configurator's next ones reach no one): it must end non-zero, FAILED;
#   unit-refuses    the unit answers every query of G "ACK=ERR": the configurator passes G over
#                   without a box, its fields as they were, and takes no record of it: it must
#                   end non-zero, FAILED;
#   configurator-hangs  the configurator stopped (SIGSTOP) once it noted its retrieve: it cannot
#                   end when asked, nor show what it would show as it ends: the demonstration
#                   must end it, leave no process behind, and end non-zero, FAILED;
#   broken-setup    a run folder that cannot be made, and a display that cannot be reached: each
#                   must end non-zero with a FAILED line (no virtual display needed).
# Exits 77 (skipped), after a line saying why, only where no virtual display can be started.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
case=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/krv-demo-$case.XXXXXX")
# The run is left for a look when the test fails.
passed() {
  echo "PASSED: $*"
  rm -rf "$scratch"
  exit 0
}
failed() {
  echo "FAILED: $*"
  echo "What the demonstration printed ($scratch/demo.txt):"
  sed 's/^/  /' "$scratch/demo.txt" 2>/dev/null
  exit 1
}
# The demonstration as it runs without a display, its programs unscripted.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM KRV_MSGBOX_SCRIPT KRV_MSGBOX_LOG KRV_PROGRAM_EVENTS
export KRV_DEMO_ROOT="$scratch/run"

for tool in xvfb-run Xvfb xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: no virtual display can be started here: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
# The demonstration's own xvfb-run says when it could start no virtual display.
no_display() {
  grep -q "Xvfb failed to start" "$KRV_DEMO_ROOT/programs.log" 2>/dev/null || return 1
  echo "SKIPPED: no virtual display can be started here: $(tail -n 2 "$KRV_DEMO_ROOT/xvfb.log" 2>/dev/null | tr '\n' ' ')"
  exit 77
}

demo() { bash "$here/scripts/demo.sh" "$build" "$@" >"$scratch/demo.txt" 2>&1; }
# The process of the program the launch pad started last.
started_pid() {
  sed -n 's/^KRVRZL0202: started .*, process \([0-9][0-9]*\)$/\1/p' "$KRV_DEMO_ROOT/launchpad.out" 2>/dev/null | tail -n 1
}
# Whether a process still runs (one ended but not yet reaped does not).
alive() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}
must_fail() {   # must_fail <exit> <what was done> [<what the FAILED line names>]
  local rc=$1 named=${3:-retrieve}
  no_display
  [ "$rc" -ne 0 ] || failed "the demonstration ended 0 ($2)"
  grep -q "^FAILED: .*$named" "$scratch/demo.txt" \
    || failed "the demonstration ended $rc without a FAILED line naming \"$named\" ($2)"
  passed "the demonstration ended $rc: $(grep -m1 '^FAILED: ' "$scratch/demo.txt")"
}

# The demonstration with the unit's control port, in the background (its process in $shown,
# the port in $port): the unit as it comes until control commands change it.
demo_with_control() {
  log="$KRV_DEMO_ROOT/unitsim.log"
  rm -f "$log"
  demo --control 0 &
  shown=$!
  port=""
  for _ in $(seq 600); do
    port=$(sed -n 's/^control on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$log" 2>/dev/null | head -n 1)
    [ -n "$port" ] && break
    kill -0 "$shown" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$port" ] || { wait "$shown"; failed "the simulated unit gave no control port"; }
}
control() {   # control <command>: sends one control command, true when the unit answers OK
  local answer
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '%s\n' "$1" >&3
  IFS= read -r -t 10 answer <&3
  exec 3<&-
  [[ "$answer" == *OK* ]]
}

# The demonstration against the model-4 fixture with G's first field made <text>: it must fail.
with_g_field() {
  local fixture="$scratch/model4-g-$1.txt"
  sed "s/^G,57,/G,$1,/" "$here/unitsim/fixtures/model4.txt" >"$fixture"
  grep -q "^G,$1," "$fixture" || failed "the fixture's G record was not made"
  demo --fixture "$fixture"
  must_fail $? "$2"
}

case "$case" in
clean)
  demo
  rc=$?
  [ "$rc" -eq 0 ] || no_display || failed "the demonstration ended $rc against a clean unit"
  grep -q "^The configurator retrieved the unit's configuration" "$scratch/demo.txt" \
    || failed "the demonstration ended 0 without saying the configurator retrieved"
  passed "$(grep -m1 "^The configurator retrieved" "$scratch/demo.txt")"
  ;;
refused-record)
  with_g_field x10 "a G field x10"
  ;;
named-number)
  with_g_field 1x0 "a G field 1x0"
  ;;
unit-dies)
  demo_with_control
  control "fault H lost always" || { wait "$shown"; failed "the unit took no fault"; }
  # The configurator's H query (the launch pad asks no H) and its reply, lost: the unit ends.
  asked=0
  for _ in $(seq 1200); do
    if grep -a " in request " "$log" 2>/dev/null | grep -q "QDDH"; then
      asked=1
      break
    fi
    kill -0 "$shown" 2>/dev/null || break
    sleep 0.05
  done
  [ "$asked" -eq 1 ] || { wait "$shown"; no_display; failed "the configurator asked no H record"; }
  control quit
  wait "$shown"
  must_fail $? "the unit ended in the retrieve"
  ;;
unit-refuses)
  # The launch pad asks no G: the refusal is the configurator's alone.
  demo_with_control
  control "fault G err always" || { wait "$shown"; failed "the unit took no fault"; }
  wait "$shown"
  must_fail $? "the unit refused G"
  ;;
configurator-hangs)
  demo &
  shown=$!
  pid=""
  for _ in $(seq 1200); do
    pid=$(started_pid)
    [ -n "$pid" ] && grep -qx "configuration retrieved" "$KRV_DEMO_ROOT/program-events.log" 2>/dev/null && break
    kill -0 "$shown" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$pid" ] && kill -STOP "$pid" 2>/dev/null || { wait "$shown"; no_display; failed "the configurator noted no retrieve"; }
  wait "$shown"
  rc=$?
  # The killed configurator could not take away the lock file of its port.
  rm -f "/var/lock/LCK..$(printf '%s' "$KRV_DEMO_ROOT/ports/com5" | tr / _)"
  if alive "$pid"; then
    kill -KILL "$pid"
    failed "the demonstration left the stopped configurator (process $pid) behind"
  fi
  must_fail "$rc" "the configurator stopped after its retrieve" "did not end"
  ;;
broken-setup)
  # A run folder below a plain file cannot be made.
  : >"$scratch/file"
  KRV_DEMO_ROOT="$scratch/file/run" demo
  rc=$?
  [ "$rc" -ne 0 ] && grep -q "^FAILED: " "$scratch/demo.txt" \
    || failed "the demonstration ended $rc without a FAILED line, its run folder below a plain file"
  # A display named but not there: the launch pad cannot start.
  DISPLAY=":$((5000 + $$ % 1000))" demo
  rc=$?
  [ "$rc" -ne 0 ] && grep -q "^FAILED: " "$scratch/demo.txt" \
    || failed "the demonstration ended $rc without a FAILED line, its display not there"
  passed "a run folder that cannot be made and a display that is not there each end non-zero, FAILED"
  ;;
*)
  echo "demo-test.sh: no case \"$case\" (clean, refused-record, named-number, unit-dies, unit-refuses, configurator-hangs, broken-setup)" >&2
  exit 2
  ;;
esac
