#!/bin/sh
# Sets up, builds and runs the whole test suite: the in-process suites, the
# end-to-end suite on a private X display, memcheck and the packaging checks
# in a normal build (build/); a minute of fuzzing the picture decoder; and
# the in-process suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), with a long randomised input
# run. Every build is configured by its preset in CMakePresets.json.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test

echo "test: configuring the build (build/)..." >&2
cmake --preset default >/dev/null
echo "test: building the program, the test suites and the benchmarks..." >&2
cmake --build --preset default
echo "test: running the suites (unit, end-to-end, memcheck, packaging)..." >&2
ctest --preset default

echo "test: fuzzing the picture decoder for a minute..." >&2
fuzz/run.sh 60

echo "test: configuring and building with the sanitizers (build-asan/)..." >&2
cmake --preset asan >/dev/null
cmake --build --preset asan
echo "test: running the unit suites under the sanitizers..." >&2
ZELVANOR_MONKEY_EVENTS=20000 ctest --preset asan
