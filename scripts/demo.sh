#!/usr/bin/env bash
# The suite's main job against the simulated unit, from a built tree (argument: the build
# folder). A simulated KP unit answers on a pseudo-terminal mapped as COM5 at 9600 baud; the
# launch pad finds it by ID "00" and starts the configurator, which retrieves its
# configuration. The folders the programs use, Qt's runtime folder (when the session has none)
# and temporary files are kept below <build>/run-root.
# Options after the build folder go to the simulated unit, e.g. --aux for a unit with the
# auxiliary module.
set -euo pipefail
build=$(cd "$1" && pwd)   # the COM map must hold absolute paths
shift
suite="$build/suite"
run="$build/run-root"
mkdir -p "$run"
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

# Under the virtual display: the launch pad finds the unit, starts the configurator (it names
# the program's process) and leaves; once the unit has heard nothing new for three seconds
# (the retrieve is over), the configurator is ended, and the display goes only after it.
# The configurator's requests are those the unit logged after the configurator's process
# began (the launch pad asks its own before it starts it). Ends non-zero, after a line
# "FAILED: <why>", when the launch pad started no configurator, or the configurator ended on
# its own, asked the unit nothing or left a request unanswered.
# (A script of its own: xvfb-run's shell passes no shell functions on.)
read -r -d '' under_display <<'SCRIPT' || true
launchpad=$1 shot=$2 said=$3 unitlog=$4 sim=$5
failed() {
  local printed
  printed="$(dirname "$said")/programs.log"
  echo "FAILED: $*"
  echo "The last lines the programs printed ($printed):"
  grep -v '^[[:space:]]*$' "$printed" | tail -n 3 | sed 's/^/  /'
  exit 1
}
# When a process began, in milliseconds since the system started (/proc/<pid>/stat, field 22).
began_ms() {
  local ticks
  ticks=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20) || return 1
  [ -n "$ticks" ] && echo $((ticks * 1000 / $(getconf CLK_TCK)))
}
sim_began=$(began_ms "$sim") || failed "the simulated unit (process $sim) is not running"
# To a file, not a pipe: the configurator inherits the output and outlives the launch pad.
"$launchpad" --find-id 00 --start-action 0 --screenshot "$shot" --exit >"$said"
pad=$?
cat "$said"
pid=$(sed -n 's/^KRVRZL0202: started .*, process \([0-9][0-9]*\)$/\1/p' "$said" | tail -n 1)
[ -n "$pid" ] || failed "the launch pad (exit $pad) started no configurator"
cfg_began=$(began_ms "$pid") || failed "the configurator (process $pid) ended at once"
from_ms=$((cfg_began - sim_began))
# The unit's log lines from the configurator's start on (the first field: ms since the unit's).
from_configurator() { awk -v from="$from_ms" '$1 + 0 >= from' "$unitlog"; }
before=$(stat -c %s "$unitlog")
last=-1
quiet=0
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || failed "the configurator (process $pid) ended on its own before the demonstration ended it"
  size=$(stat -c %s "$unitlog")
  if [ "$size" -gt "$before" ] && [ "$size" -eq "$last" ]; then
    quiet=$((quiet + 1))
    [ "$quiet" -ge 30 ] && break
  else
    quiet=0
  fi
  last=$size
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || failed "the configurator (process $pid) ended on its own before the demonstration ended it"
echo "What the simulated unit was asked by the configurator (its retrieve):"
from_configurator | grep -a " in request " || true
requests=$(from_configurator | grep -ac " in request ")
replies=$(from_configurator | grep -ac " out reply ")
verdict=""
if [ "$requests" -eq 0 ]; then
  verdict="the configurator (process $pid) asked the unit nothing within a minute"
elif [ "$replies" -lt "$requests" ]; then
  verdict="the unit answered $replies of the configurator's $requests requests"
fi
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && echo "The configurator (process $pid) did not end within 10 s." >&2
[ -z "$verdict" ] || failed "$verdict"
echo "The configurator retrieved the unit's configuration: $requests requests, each answered."
SCRIPT

if [ -n "${DISPLAY:-}" ]; then
  echo "Simulated unit on COM5 (9600 baud). In the launch pad, search for ID \"00\", then press Configuration and Calibration."
  "$suite/KRVRZL0202"
else
  echo "No display: running under a virtual display."
  set +e
  xvfb-run -a bash -c "$under_display" under-display "$suite/KRVRZL0202" "$run/launchpad.png" \
    "$run/launchpad.out" "$run/unitsim.log" "$sim" 2>"$run/programs.log" | tee "$run/demo.out"
  rc=${PIPESTATUS[0]}
  set -e
  echo "Screenshot of the launch pad after the find: $run/launchpad.png"
  if [ "$rc" -ne 0 ] && ! grep -q "^FAILED: " "$run/demo.out"; then
    echo "FAILED: the virtual display did not run the programs (exit $rc); what it printed: $run/programs.log"
  fi
  exit "$rc"
fi
