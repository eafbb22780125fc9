#!/usr/bin/env bash
# Builds everything and runs every test: tools/test.sh
# The suite runs twice: in an ordinary build, then in one with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking on). Needs no display: the tests that run the
# programs start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENT_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENT_WERROR=ON \
  -DPLOVENT_SANITIZE=ON -DPLOVENT_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The long runs are covered by the ordinary build; under the sanitizers they would take an age.
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE long
