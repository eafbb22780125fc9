#!/usr/bin/env bash
# Frame cost of the five programs on a private Xvfb, one after the other:
#   bench/frame/run.sh [<dir with plovent-frame-bench-*>] [--frames N]
# The directory defaults to build/bench/frame; `cmake --build <build> --target frame-bench`
# builds the benchmarks and runs this with its own directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench/frame}
[ $# -gt 0 ] && shift

scenes=(cube-pendulum stiff-cube-pendulum spring-legged-plate two-plates-one-spring
        two-plates-four-springs)
for scene in "${scenes[@]}"; do
  [ -x "$dir/plovent-frame-bench-$scene" ] || { echo "missing $dir/plovent-frame-bench-$scene" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  grep -q . "$work/display" 2>/dev/null && break
  sleep 0.1
done
grep -q . "$work/display" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores;" \
     "$(uname -sr); Mesa software rendering under Xvfb; load average before the run:" \
     "$(cut -d" " -f1-3 /proc/loadavg)"
echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Command: bench/frame/run.sh $dir $*"
echo
echo "| program | phase | frames | frames/s | ms/frame | Step ms | drawing ms | drawing share |"
echo "|---|---|---|---|---|---|---|---|"
for scene in "${scenes[@]}"; do
  "$dir/plovent-frame-bench-$scene" "$@"
done
