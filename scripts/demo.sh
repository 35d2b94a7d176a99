#!/usr/bin/env bash
# The suite's main job against the simulated unit, from a built tree (argument: the build
# folder). A simulated KP unit answers on a pseudo-terminal mapped as COM5 at 9600 baud; the
# launch pad finds it by ID "00" and starts the configurator, which retrieves its
# configuration. The folders the programs use, Qt's runtime folder (when the session has none)
# and temporary files are kept below <build>/run-root, or below the folder KRV_DEMO_ROOT
# names (the tests run the demonstration side by side, each below a folder of its own).
# Options after the build folder go to the simulated unit, e.g. --aux for a unit with the
# auxiliary module.
set -euo pipefail
# A step of the preparation that fails (a build folder or run folder that cannot be used) ends
# the demonstration with its reason too.
trap 'rc=$?; echo "FAILED: the demonstration could not prepare its run: \"$BASH_COMMAND\" ended $rc"' ERR
[ $# -ge 1 ] || { echo "FAILED: no build folder given (demo.sh <build folder> [unitsim options])"; exit 2; }
build=$(cd "$1" && pwd)   # the COM map must hold absolute paths
shift
suite="$build/suite"
run="${KRV_DEMO_ROOT:-$build/run-root}"
mkdir -p "$run"
run=$(cd "$run" && pwd)
export KRV_FOLDER_ROOT="$run/folders"
# Without a session's runtime folder Qt makes one in the system's temporary folder; it must
# belong to the user alone.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$run/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
export TMPDIR="$run/tmp"
mkdir -p "$TMPDIR"
ports="$run/ports"
rm -rf "$ports"
mkdir -p "$ports"
# COM1-COM4 lead nowhere, so the search passes them by and finds the unit on COM5.
export KRV_COM_MAP="COM1=$ports/none1;COM2=$ports/none2;COM3=$ports/none3;COM4=$ports/none4;COM5=$ports/com5"

"$build/bin/unitsim" --pty "$ports/com5" --baud 9600 --id 00 --verbose "$@" >"$run/unitsim.log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "$ports/com5" ] && break
  sleep 0.1
done
# The moment the unit's port appeared, in milliseconds since the system started.
sim_ready=$(awk '{ printf "%d", $1 * 1000 }' /proc/uptime)

# Under the virtual display: the launch pad finds the unit, starts the configurator (it names
# the program's process) and leaves. The programs note what they did in the events file
# (KRV_PROGRAM_EVENTS): the configurator "configuration retrieved" when its retrieve took every
# record it asked for, and every program "error box shown" for each box of an error or a
# warning it puts up (a question, such as the report of required parameters the configurator
# asks about after a retrieve, is no error). The retrieve is judged by these notes, not by what
# the unit answered: a reply the configurator refused is answered all the same, and a request
# sent after the unit died is never logged. Once the configurator has retrieved (and then
# shown no error box for three seconds) or shown an error box, it is ended, and the display
# goes only after it. The requests listed are those the unit logged after the configurator's
# process began (the launch pad asks its own before it starts it). Ends non-zero, after a line
# "FAILED: <why>", when the launch pad started no configurator, or the configurator ended on
# its own, showed an error box (up to its end), did not take every record of its retrieve
# within a minute (a record the unit refused is not taken), or did not end within 30 s of being
# asked to (it is then killed: what it would have shown as it ended is not known).
# (A script of its own: xvfb-run's shell passes no shell functions on.)
read -r -d '' under_display <<'SCRIPT' || true
launchpad=$1 shot=$2 said=$3 unitlog=$4 sim=$5 sim_ready=$6 events=$7
failed() {
  local printed
  printed="$(dirname "$said")/programs.log"
  echo "FAILED: $*"
  echo "The last lines the programs printed ($printed):"
  grep -v '^[[:space:]]*$' "$printed" | tail -n 3 | sed 's/^/  /'
  exit 1
}
# How many times the programs noted the event so far.
noted() {
  local n
  n=$(grep -cx "$1" "$events" 2>/dev/null)
  echo "${n:-0}"
}
# Whether a process still runs: one that ended but is not yet reaped by whoever adopted it
# (state Z) does not.
alive() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
# When a process began, in milliseconds since the system started (/proc/<pid>/stat, field 22).
began_ms() {
  local ticks
  ticks=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20) || return 1
  [ -n "$ticks" ] && echo $((ticks * 1000 / $(getconf CLK_TCK)))
}
kill -0 "$sim" 2>/dev/null || failed "the simulated unit (process $sim) is not running"
# To a file, not a pipe: the configurator inherits the output and outlives the launch pad.
"$launchpad" --find-id 00 --start-action 0 --screenshot "$shot" --exit >"$said"
pad=$?
cat "$said"
pid=$(sed -n 's/^KRVRZL0202: started .*, process \([0-9][0-9]*\)$/\1/p' "$said" | tail -n 1)
[ -n "$pid" ] || failed "the launch pad (exit $pad) started no configurator"
cfg_began=$(began_ms "$pid") || failed "the configurator (process $pid) ended at once"
# The unit's log lines from the configurator's start on (the first field: ms on the unit's
# clock, which started just before its port appeared).
from_ms=$((cfg_began - sim_ready))
from_configurator() { awk -v from="$from_ms" '$1 + 0 >= from' "$unitlog"; }
retrieved=0
boxes=0
settled=0
ended=0
for _ in $(seq 600); do
  if ! alive "$pid"; then
    ended=1
    break
  fi
  [ "$(noted "configuration retrieved")" -gt 0 ] && retrieved=1
  boxes=$(noted "error box shown")
  [ "$boxes" -gt 0 ] && break
  if [ "$retrieved" -eq 1 ]; then
    # A warning the configurator holds until its retrieve is over comes at once after it.
    settled=$((settled + 1))
    [ "$settled" -ge 30 ] && break
  fi
  sleep 0.1
done
echo "What the simulated unit was asked by the configurator (its retrieve):"
from_configurator | grep -a " in request " || true
requests=$(from_configurator | grep -ac " in request " || true)
verdict=""
if [ "$ended" -eq 1 ]; then
  verdict="the configurator (process $pid) ended on its own before the demonstration ended it"
elif [ "$boxes" -gt 0 ] && [ "$retrieved" -eq 1 ]; then
  verdict="the configurator took every record of its retrieve but then showed an error box"
elif [ "$boxes" -gt 0 ]; then
  verdict="the configurator showed an error box and did not take every record of its retrieve ($requests requests sent to the unit)"
elif [ "$retrieved" -eq 0 ]; then
  verdict="the configurator did not take every record of its retrieve within a minute ($requests requests sent to the unit)"
fi
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 300); do
  alive "$pid" || break
  sleep 0.1
done
# One that does not end is not left behind; what it would still have shown is not known.
if alive "$pid"; then
  kill -KILL "$pid" 2>/dev/null
  [ -n "$verdict" ] || verdict="the configurator (process $pid) did not end within 30 s of being asked to and was killed: whether it shows an error box as it ends is not known"
fi
# Any other program the launch pad started (a firmware update, started first for a unit whose
# firmware needs one) ends too before the display goes, so that none is left holding its port.
for other in $(sed -n 's/^KRVRZL0202: started .*, process \([0-9][0-9]*\)$/\1/p' "$said"); do
  [ "$other" = "$pid" ] && continue
  kill -TERM "$other" 2>/dev/null
  for _ in $(seq 100); do
    alive "$other" || break
    sleep 0.1
  done
  alive "$other" && kill -KILL "$other" 2>/dev/null
done
# A box held behind a question left open (nobody answers one here) is put up only as the
# configurator ends: it counts all the same.
if [ -z "$verdict" ] && [ "$(noted "error box shown")" -gt 0 ]; then
  verdict="the configurator took every record of its retrieve but showed an error box as it ended (held behind a question left open)"
fi
[ -z "$verdict" ] || failed "$verdict"
echo "The configurator retrieved the unit's configuration: it took every record ($requests requests) and showed no error box."
SCRIPT

if [ -n "${DISPLAY:-}" ]; then
  echo "Simulated unit on COM5 (9600 baud). In the launch pad, search for ID \"00\", then press Configuration and Calibration."
  # Here the user judges the retrieve; a launch pad that could not run says so.
  rc=0
  "$suite/KRVRZL0202" || rc=$?
  [ "$rc" -eq 0 ] || echo "FAILED: the launch pad ended $rc on the display \"$DISPLAY\" (without a display the demonstration runs under a virtual one)"
  exit "$rc"
else
  echo "No display: running under a virtual display."
  events="$run/program-events.log"
  rm -f "$events"
  trap - ERR
  set +e
  # xvfb-run -a takes the first free display from its start number, and two runs that look at
  # once take the same one: one's server then ends under the other's programs. Each run starts
  # looking from a number of its own.
  KRV_PROGRAM_EVENTS="$events" xvfb-run -a -n "$((100 + $$ % 800))" -e "$run/xvfb.log" bash -c "$under_display" under-display "$suite/KRVRZL0202" \
    "$run/launchpad.png" "$run/launchpad.out" "$run/unitsim.log" "$sim" "$sim_ready" "$events" 2>"$run/programs.log" \
    | tee "$run/demo.out"
  rc=${PIPESTATUS[0]}
  set -e
  echo "Screenshot of the launch pad after the find: $run/launchpad.png"
  if [ "$rc" -ne 0 ] && ! grep -q "^FAILED: " "$run/demo.out"; then
    echo "FAILED: the virtual display did not run the programs (exit $rc); what it printed: $run/programs.log" \
      "and $run/xvfb.log"
  fi
  exit "$rc"
fi
