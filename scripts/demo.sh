#!/usr/bin/env bash
# The suite's main job against the simulated unit, from a built tree (argument: the build
# folder). A simulated KP unit answers on a pseudo-terminal mapped as COM5 at 9600 baud; the
# launch pad finds it by ID "00" and starts the configurator, which retrieves its
# configuration. Every folder the programs use is kept below <build>/run-root.
# Options after the build folder go to the simulated unit, e.g. --aux for a unit with the
# auxiliary module.
set -euo pipefail
build=$(cd "$1" && pwd)   # the COM map must hold absolute paths
shift
suite="$build/suite"
run="$build/run-root"
mkdir -p "$run"
export KRV_FOLDER_ROOT="$run/folders"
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

if [ -n "${DISPLAY:-}" ]; then
  echo "Simulated unit on COM5 (9600 baud). In the launch pad, search for ID \"00\", then press Configuration and Calibration."
  "$suite/KRVRZL0202"
else
  echo "No display: running under a virtual display."
  xvfb-run -a bash -c '"$0" --find-id 00 --start-action 0 --screenshot "$1" --exit && sleep 15' \
    "$suite/KRVRZL0202" "$run/launchpad.png" 2>"$run/programs.log" || true
  echo "Screenshot of the launch pad after the find: $run/launchpad.png"
  echo "What the simulated unit was asked (the configurator's retrieve):"
  grep -a " in request " "$run/unitsim.log" || true
fi
