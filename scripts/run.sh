#!/bin/sh
# Sets up, builds and starts ZelvanoR: installs what building and running
# need (scripts/setup.sh run), configures build/ by the default preset
# (CMakePresets.json) and builds the program only.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh run
echo "run: configuring the build (build/)..." >&2
cmake --preset default >/dev/null
echo "run: building the program..." >&2
cmake --build --preset default --target zelvanor
exec build/zelvanor
