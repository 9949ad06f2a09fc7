#!/bin/sh
# Sets up, builds and runs the whole test suite: the in-process suites, the
# end-to-end suite on a private X display, memcheck and the packaging checks
# in a normal build; a minute of fuzzing the picture decoder; and the
# in-process suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with a long randomised input run.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure

fuzz/run.sh 60

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANOR_SANITIZE=ON \
    -DZELVANOR_BENCHMARKS=OFF >/dev/null
cmake --build build-asan
ZELVANOR_MONKEY_EVENTS=20000 ctest --test-dir build-asan -L unit --output-on-failure
