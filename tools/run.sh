#!/usr/bin/env bash
# Builds and installs the five programs into out/bin, then starts one of them:
#   tools/run.sh [program] [GLUT options...]
# The program defaults to plovent-cube-pendulum.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

program=${1:-plovent-cube-pendulum}
[ $# -gt 0 ] && shift
case "$program" in
  plovent-cube-pendulum|plovent-stiff-cube-pendulum|plovent-spring-legged-plate|\
  plovent-two-plates-one-spring|plovent-two-plates-four-springs) ;;
  *) echo "unknown program: $program" >&2; exit 2 ;;
esac

cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLOVENT_BUILD_TESTS=OFF -DPLOVENT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-run -j "$(nproc)"
cmake --install build-run --prefix out >/dev/null
exec "out/bin/$program" "$@"
