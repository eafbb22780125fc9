#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the real programs: tools/screenshots.sh
# Each program runs on a private Xvfb (no display needed) with the frame probe preloaded,
# which stops it once a given frame is on the screen: each picture shows exactly that frame,
# that is a fixed time of the scene (0.02 s per frame) whatever the speed of the machine, and
# comes out the same on every run. Only the spheres of 'p' differ, the programs seeding their
# random numbers from the clock.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

scenes=(cube-pendulum stiff-cube-pendulum spring-legged-plate two-plates-one-spring
        two-plates-four-springs)
targets=(plovent-e2e-snapshot plovent_frame_probe)
for scene in "${scenes[@]}"; do targets+=("plovent-$scene"); done

cmake -S . -B build-shots -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-shots -j "$(nproc)" --target "${targets[@]}"

snapshot=build-shots/tests/e2e/plovent-e2e-snapshot
probe=build-shots/tests/e2e/libplovent_frame_probe.so
mkdir -p docs
# Each scene 5 s after start (frame 250).
for scene in "${scenes[@]}"; do
  "$snapshot" "build-shots/viewer/plovent-$scene" "$probe" "docs/plovent-$scene.png" 250
  echo "docs/plovent-$scene.png"
done
# 'p' pressed 1 s after start; the spheres 5 s later, most of them landed.
"$snapshot" build-shots/viewer/plovent-two-plates-one-spring "$probe" \
  docs/plovent-two-plates-one-spring-spheres.png 300 50 p
echo docs/plovent-two-plates-one-spring-spheres.png
