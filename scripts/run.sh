#!/bin/sh
# Sets up, builds and starts ZelvanoR.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
. scripts/cmake-options.sh
echo "run: configuring the build (build/)..." >&2
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $ZELVANOR_CMAKE_OPTIONS >/dev/null
echo "run: building the program..." >&2
cmake --build build --target zelvanor
exec build/zelvanor
