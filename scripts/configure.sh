#!/usr/bin/env bash
# configure.sh <build folder> <cmake options...>: configures the suite with Ninja when it is
# installed (else Make). A folder configured earlier with the other generator is configured
# afresh instead of failing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$1"; shift
generator="Unix Makefiles"
command -v ninja >/dev/null 2>&1 && generator="Ninja"
cache="$build/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$cache"; then
  rm -rf "$cache" "$build/CMakeFiles"
fi
cmake -G "$generator" -S "$here" -B "$build" "$@" >/dev/null
