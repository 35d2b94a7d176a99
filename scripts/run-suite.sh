#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts its main job against the
# simulated unit. Every folder the programs use is kept below build/release/run-root, so the
# demonstration never touches your own documents or settings (scripts/demo.sh; the README
# names what stays outside). Options go to the simulated unit (e.g. --aux: a unit with the
# auxiliary module). Without a display it ends non-zero, saying why, when the configurator did
# not run or did not retrieve.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/release"
jobs=$(nproc)

bash "$here/scripts/install-deps.sh"
bash "$here/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_BUILD_TESTS=OFF
cmake --build "$build" -j"$jobs"

exec bash "$here/scripts/demo.sh" "$build" "$@"
