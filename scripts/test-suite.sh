#!/usr/bin/env bash
# Installs what is missing, builds the suite with the sanitizers and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${KRV_TEST_BUILD_DIR:-$here/build/test}"
jobs=$(nproc)

bash "$here/scripts/install-deps.sh"
bash "$here/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DKRV_SANITIZE=ON -DKRV_BUILD_TESTS=ON
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 600
