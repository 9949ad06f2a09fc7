#!/bin/sh
# Sets up, builds and starts ZelvanoR.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zelvanor
exec build/zelvanor
