#!/usr/bin/env bash
# Builds everything and runs every test: tools/test.sh
# Needs no display: the tests that run the programs start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENT_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
