#!/usr/bin/env bash
# The suite's main job against the simulated unit, from a built tree (argument: build folder).
set -euo pipefail
build="$1"
suite="$build/suite"
echo "Suite laid out in $suite:"
ls -R "$suite"
