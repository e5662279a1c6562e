#!/usr/bin/env bash
# A real fuzzing campaign of one loader: builds the libFuzzer targets with clang-14 (address and
# undefined-behaviour sanitizers) in build/fuzz, then fuzzes TARGET for MINUTES, starting from the
# shipped files. Inputs that crash land in fuzz/crashes/TARGET/, where ./test replays them from
# then on; the growing corpus stays in build/fuzz/corpus/TARGET.
#
#   scripts/fuzz.sh TARGET MINUTES [extra libFuzzer flags]
#   targets: template level skeleton input_script mixer wav_clip remote_document
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
target=$1
minutes=$2
shift 2
case " template level skeleton input_script mixer wav_clip remote_document " in
  *" $target "*) ;;
  *) echo "fuzz: unknown target '$target'" >&2; exit 2 ;;
esac

# clang-14 and libFuzzer (clang's runtime package) come with the test packages.
scripts/setup.sh

jobs=${AHA_JOBS:-$(nproc)}
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DAHA_FUZZ=ON -DAHA_BUILD_TESTS=OFF -DAHA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build/fuzz -j "$jobs" --target "aha_fuzz_$target"

corpus=build/fuzz/corpus/$target
crashes=fuzz/crashes/$target
mkdir -p "$corpus" "$crashes"
mapfile -t seeds < "build/fuzz/fuzz/$target.seeds"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Every argument is a folder: libFuzzer runs files given alone once instead of fuzzing.
status=0
"build/fuzz/fuzz/aha_fuzz_$target" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
  -max_len=262144 -artifact_prefix="$crashes/" -print_final_stats=1 "$@" \
  "$corpus" "${seeds[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz: $target found a problem; the input is in $crashes/ (./test replays it)" >&2
fi
exit "$status"
