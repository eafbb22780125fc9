#!/usr/bin/env bash
# The kit's step cost against plain Bullet, all tables in one run:
#   bench/kit/run.sh [<dir with plovent-kit-bench-*>] [repetitions]
# The directory defaults to build/bench/kit; `cmake --build <build> --target kit-bench`
# builds the benchmarks and runs this with its own directory. Build RelWithDebInfo or
# Release: the numbers of a sanitized or debug build mean nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench/kit}
repetitions=${2:-5}

scenes=(cube-pendulum stiff-cube-pendulum spring-legged-plate two-plates-one-spring
        two-plates-four-springs)
for program in pile "${scenes[@]}"; do
  [ -x "$dir/plovent-kit-bench-$program" ] || { echo "missing $dir/plovent-kit-bench-$program" >&2; exit 2; }
done

echo "Kit step cost, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores"
echo
"$dir/plovent-kit-bench-pile" "$repetitions"
echo
first=1
for scene in "${scenes[@]}"; do
  if [ $first = 1 ]; then
    "$dir/plovent-kit-bench-$scene" "$repetitions" --header
    first=0
  else
    "$dir/plovent-kit-bench-$scene" "$repetitions"
  fi
done
