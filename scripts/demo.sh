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
# (A script of its own: xvfb-run's shell passes no shell functions on.)
read -r -d '' under_display <<'SCRIPT' || true
launchpad=$1 shot=$2 said=$3 unitlog=$4
# To a file, not a pipe: the configurator inherits the output and outlives the launch pad.
"$launchpad" --find-id 00 --start-action 0 --screenshot "$shot" --exit >"$said" || true
cat "$said"
pid=$(sed -n 's/^KRVRZL0202: started .*, process \([0-9][0-9]*\)$/\1/p' "$said" | tail -n 1)
[ -n "$pid" ] || exit 0
before=$(stat -c %s "$unitlog")
last=-1
quiet=0
for _ in $(seq 600); do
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
kill -TERM "$pid" 2>/dev/null || exit 0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || exit 0
  sleep 0.1
done
echo "The configurator (process $pid) did not end within 10 s." >&2
SCRIPT

if [ -n "${DISPLAY:-}" ]; then
  echo "Simulated unit on COM5 (9600 baud). In the launch pad, search for ID \"00\", then press Configuration and Calibration."
  "$suite/KRVRZL0202"
else
  echo "No display: running under a virtual display."
  xvfb-run -a bash -c "$under_display" under-display \
    "$suite/KRVRZL0202" "$run/launchpad.png" "$run/launchpad.out" "$run/unitsim.log" 2>"$run/programs.log" || true
  echo "Screenshot of the launch pad after the find: $run/launchpad.png"
  echo "What the simulated unit was asked (the configurator's retrieve):"
  grep -a " in request " "$run/unitsim.log" || true
fi
