#!/bin/sh
# Sets up, builds and runs the whole test suite: the in-process suites, the
# end-to-end suite on a private X display, memcheck and the packaging checks
# in a normal build; a minute of fuzzing the picture decoder; and the
# in-process suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with a long randomised input run.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
. scripts/cmake-options.sh

echo "test: configuring the build (build/)..." >&2
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $ZELVANOR_CMAKE_OPTIONS >/dev/null
echo "test: building the program, the test suites and the benchmarks..." >&2
cmake --build build
echo "test: running the suites (unit, end-to-end, memcheck, packaging)..." >&2
ctest --test-dir build --output-on-failure

echo "test: fuzzing the picture decoder for a minute..." >&2
fuzz/run.sh 60

echo "test: configuring and building with the sanitizers (build-asan/)..." >&2
# shellcheck disable=SC2086
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANOR_SANITIZE=ON \
    -DZELVANOR_BENCHMARKS=OFF $ZELVANOR_CMAKE_OPTIONS >/dev/null
cmake --build build-asan
echo "test: running the unit suites under the sanitizers..." >&2
ZELVANOR_MONKEY_EVENTS=20000 ctest --test-dir build-asan -L unit --output-on-failure
