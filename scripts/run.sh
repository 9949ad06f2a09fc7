#!/bin/sh
# Sets up, builds and starts ZelvanoR.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "run: configuring the build (build/)..." >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "run: building the program..." >&2
cmake --build build --target zelvanor
exec build/zelvanor
