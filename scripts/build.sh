#!/usr/bin/env bash
# Configures and builds one preset ("release" unless given). Used by ./run and ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
jobs=${AHA_JOBS:-$(nproc)}
# A preset edited since the last configure (another compiler, say) configures again.
if [ ! -f "build/$preset/build.ninja" ] || [ CMakePresets.json -nt "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" -j "$jobs"
