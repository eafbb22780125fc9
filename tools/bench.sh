#!/usr/bin/env bash
# Builds and runs every benchmark, printing the tables of the README's performance section:
#   tools/bench.sh
# The kit's step cost against plain Bullet (the sphere pile, its growth, the five scenes),
# the cost of one spring evaluation, then the frame cost of the five programs in a real
# window on a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPLOVENT_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"
bench/kit/run.sh build-bench/bench/kit
echo
build-bench/bench/kit/plovent-spring-law-bench
echo
bench/frame/run.sh build-bench/bench/frame
