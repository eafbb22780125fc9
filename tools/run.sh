#!/usr/bin/env bash
# Builds everything and starts one program: tools/run.sh [program] [GLUT options...]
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

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target "$program"
exec "build/viewer/$program" "$@"
