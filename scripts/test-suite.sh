#!/usr/bin/env bash
# Installs what is missing, builds the suite with the sanitizers and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${KRV_TEST_BUILD_DIR:-$here/build/test-suite}"
jobs=$(nproc)

bash "$here/scripts/install-deps.sh"
# clang, not GCC: a translation unit of the sanitizer build costs it about a third of GCC's CPU
# time (GCC loads its precompiled headers, 150 MB, afresh for every file), which keeps a first
# build on a two-core machine short.
bash "$here/scripts/configure.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
    -DKRV_SANITIZE=ON -DKRV_BUILD_TESTS=ON -DKRV_UNITY_TESTS=ON
cmake --build "$build" -j"$jobs"
cd "$build"
# Most tests spend their time waiting on the simulated unit's replies and the programs'
# timers (on two cores the processors stood idle half the time with two tests a core): three
# tests run side by side for each core. Every test holds at a load of 20.
ctest --output-on-failure -j"$((jobs * 3))" --timeout 600
