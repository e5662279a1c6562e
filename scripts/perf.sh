#!/usr/bin/env bash
# The measuring program: builds the release preset (the game, its floors and aha_compass), runs
# each row's pair interleaved ROUNDS times (default 11), pinned to two cores, and prints one
# table of medians and ratios to stdout (markdown, as the README's performance section shows it).
#
#   scripts/perf.sh                 every row
#   AHA_PERF_ROUNDS=21 AHA_PERF_CPUS=4,5 scripts/perf.sh
#   AHA_PERF_TESTS=1 scripts/perf.sh   also times a warm ./test on the two cores (slow)
#   AHA_PERF_WEB=1 scripts/perf.sh     builds the browser build first, for its size row (shown
#                                      whenever build/web/app holds one)
#
# Floors: aha_floor_sdl (init video and audio, a window or software renderer, one presented frame;
# with --textured that frame also draws one small blended picture),
# nlohmann::json::parse of the files a level reads, and a naive scan over the same colliders.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${AHA_PERF_ROUNDS:-11}
cpus=${AHA_PERF_CPUS:-0,1}
export SDL_AUDIODRIVER=dummy

# AHA_PERF_BIN=DIR measures binaries copied there earlier (aha, aha_compass, aha_floor_sdl), for a
# before/after table; otherwise the release build is brought up to date and measured.
if [ -n "${AHA_PERF_BIN:-}" ]; then
    game=$AHA_PERF_BIN/aha compass=$AHA_PERF_BIN/aha_compass floor=$AHA_PERF_BIN/aha_floor_sdl
else
    scripts/build.sh release >&2
    game=build/release/app/aha
    compass=build/release/bench/compass/aha_compass
    floor=build/release/bench/compass/aha_floor_sdl
fi

work=$(mktemp -d)
# The boot rows keep their store on tmpfs: the store syncs the disk when it closes, after the first
# frame, and on a disk shared with other builds that wait would swamp the start-up being measured.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
bootData=$(mktemp -d -p "$shm")
trap 'rm -rf "$work" "$bootData"' EXIT

# Assets with the loading bar's fill time set to 0: the 1.5 s fill is deliberate and not counted.
mkdir -p "$work/assets/UI"
for d in assets/*; do [ "$d" = assets/UI ] || ln -s "$root/$d" "$work/assets/"; done
for f in assets/UI/*; do ln -s "$root/$f" "$work/assets/UI/"; done
rm "$work/assets/UI/Loading.json"
sed 's/"timeLoading": *[0-9.]*/"timeLoading": 0/' assets/UI/Loading.json >"$work/assets/UI/Loading.json"
mkdir -p "$work/data"

pin() { taskset -c "$cpus" "$@"; }
# pair METRIC A... ++ B...  →  "medianA medianB"
pair() {
    local metric=$1
    shift
    pin "$compass" pair "$rounds" "$metric" -- "$@"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
row() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }

levels() {  # "Folder Number" for every level that ships a solution, found by listing the folders
    for dir in assets/Levels*/; do
        folder=$(basename "$dir")
        for sol in "$dir"Level*.solution.json; do
            [ -e "$sol" ] || continue
            n=$(basename "$sol" .solution.json)
            echo "$folder ${n#Level}"
        done
    done | sort -k1,1 -k2,2n
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
echo "machine: $(nproc) cores, load average $load at the start; pinned to cores $cpus; $rounds interleaved rounds, medians"
echo
row "what" "game" "floor" "ratio (target)"
row "---" "---" "---" "---"

# ---- start-up -----------------------------------------------------------------------------------
home=("$game" --assets "$work/assets" --data-dir "$bootData" --frames 1)
read -r a b < <(SDL_VIDEODRIVER=dummy pair wall "${home[@]}" --offscreen ++ "$floor")
row "exec → first home frame, offscreen (ms)" "$a" "$b" "$(ratio "$a" "$b")× (≤ 2)"
if command -v xvfb-run >/dev/null; then
    read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
        taskset -c "$cpus" "$compass" pair "$rounds" wall -- "${home[@]}" ++ "$floor")
    row "exec → first home frame, window (ms)" "$a" "$b" "$(ratio "$a" "$b")× (≤ 1.3)"
    # The bare floor only clears. A floor that also draws one small blended picture pays what
    # every program that shows one does: the GL driver's first shader, its compiler's pages.
    read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
        taskset -c "$cpus" "$compass" pair "$rounds" wall -- "${home[@]}" ++ "$floor" --textured)
    row "the same against a floor that draws one picture (ms)" "$a" "$b" "$(ratio "$a" "$b")×"
fi

# ---- logic ----------------------------------------------------------------------------------------
worst=0 worstLevel=""
while read -r folder n; do
    # The store lives on the real disk (the temp folder): the win frame's commit must not wait on it.
    # Five runs a level: a single run's worst frame may be a wait of the shared disk's journal.
    v=$(SDL_VIDEODRIVER=dummy pin "$compass" pair 5 out -- "$compass" logic "$folder" "$n" ++ true | cut -d' ' -f1)
    if awk -v a="$v" -v b="$worst" 'BEGIN { exit !(a > b) }'; then worst=$v worstLevel="$folder/$n"; fi
done < <(levels)
row "worst logic frame of any solution, store on disk (µs, worst: $worstLevel)" "$worst" "16,667 (a 60 Hz frame)" \
    "$(awk -v a="$worst" 'BEGIN { printf "%.1f %%", a / 166.67 }') (≤ 2 %)"

# ---- level switch in a window ------------------------------------------------------------------
# (Binaries saved from before this row existed do not know the subcommand; the row is skipped.)
if command -v xvfb-run >/dev/null && { "$compass" 2>&1 || true; } | grep -q switch; then
    # Each run walks Classic 1 → 8; five rounds keep the row under a minute.
    read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
        taskset -c "$cpus" "$compass" pair 5 out -- "$compass" switch Levels 8 ++ "$compass" switch Levels 8 typical)
    row "level switch frame in a window, worst of Classic 1 → 8 (ms)" "$a" "$b (a typical frame)" "$(ratio "$a" "$b")× (≤ 16.7 ms)"
    # What the display and GL driver take for any full-screen frame: the floor clears, draws one
    # blended picture over the window and presents, as the game's frame does at the least.
    f=$(for _ in 1 2 3 4 5; do xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
        taskset -c "$cpus" "$floor" --frames 30; done | sort -n | sed -n 3p)
    row "a floor frame in the same window: clear, one full-window picture, present (ms)" "$b (the game's typical)" "$f" "$(ratio "$b" "$f")×"
    # An erase level's frames in the same window, idle and while its solution scratches, against
    # a typical level's. (Binaries saved from before these subcommands took "window": skipped.)
    if { "$compass" 2>&1 || true; } | grep -q 'N \[window\]'; then
        read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
            taskset -c "$cpus" "$compass" pair 5 out -- "$compass" frame Levels 2 window ++ "$compass" frame Levels 1 window)
        row "erase level's frame in a window (Levels/2, ms)" "$a" "$b (Levels/1)" "$(ratio "$a" "$b")×"
        read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
            taskset -c "$cpus" "$compass" pair 5 out -- "$compass" scratch Levels 2 window ++ "$compass" frame Levels 1 window)
        row "the same while scratching (Levels/2's solution, ms)" "$a" "$b (Levels/1)" "$(ratio "$a" "$b")×"
    fi
fi
# The same drawn by the software renderer at 1080 × 1920: the first frame of a new level redraws
# the whole screen there, where a window's GPU would fill it in a fraction of a millisecond.
if { "$compass" 2>&1 || true; } | grep -q offscreen; then
    read -r a b < <(SDL_VIDEODRIVER=dummy pair out "$compass" switch Levels 8 offscreen ++ "$compass" frame Levels 1)
    row "level switch frame offscreen (software, 1080×1920), worst of Classic 1 → 8 (ms)" "$a" "$b (a typical frame)" "(≤ 16.7 ms)"
fi

# ---- level creation -------------------------------------------------------------------------------
lo="" hi="" rlo="" rhi=""
minmax() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { if (lo == "" || v < lo) lo = v; if (hi == "" || v > hi) hi = v; print lo, hi }'; }
while read -r folder n; do
    read -r cold parse < <(SDL_VIDEODRIVER=dummy pair out "$compass" level "$folder" "$n" cold ++ "$compass" json "$folder" "$n")
    read -r lo hi < <(minmax "$(ratio "$cold" "$parse")" "$lo" "$hi")
    read -r revisit cold2 < <(SDL_VIDEODRIVER=dummy pair out "$compass" level "$folder" "$n" revisit ++ "$compass" level "$folder" "$n" cold)
    read -r rlo rhi < <(minmax "$(ratio "$revisit" "$cold2")" "$rlo" "$rhi")
done < <(levels | awk 'NR % 3 == 1')  # every third level keeps the run short; all folders appear
row "level creation, cold (every third level)" "" "parse its JSON" "$lo–$hi× (≤ 1.5)"
row "level creation, revisit" "" "cold creation" "$rlo–$rhi× (≤ 0.3)"

# ---- physics ----------------------------------------------------------------------------------
read -r a b < <(pair out "$compass" physics query ++ "$compass" physics scan)
row "point query, 1,000 colliders, sync on (µs)" "$a" "$b" "$(ratio "$b" "$a")× faster (≥ 5)"
read -r a b < <(pair out "$compass" physics circle-query ++ "$compass" physics circle-scan)
row "circle query, 1,000 colliders, sync on (µs)" "$a" "$b" "$(ratio "$b" "$a")× faster (≥ 5)"

# ---- offscreen frames -------------------------------------------------------------------------
read -r erase typical < <(SDL_VIDEODRIVER=dummy pair out "$compass" frame Levels 2 ++ "$compass" frame Levels 1)
row "offscreen 1080×1920 frame, typical (Levels/1, ms)" "$typical" "" "(≤ 8 ms)"
row "offscreen 1080×1920 frame, erase (Levels/2, ms)" "$erase" "typical" "$(ratio "$erase" "$typical")× (≤ 1.5)"
# (Binaries saved from before this row existed do not know the subcommand; the row is skipped.)
if { "$compass" 2>&1 || true; } | grep -q scratch; then
    # The frames of Levels/2's solution that move the finger, which scratch the cover off.
    read -r a b < <(SDL_VIDEODRIVER=dummy pair out "$compass" scratch Levels 2 ++ "$compass" frame Levels 1)
    row "offscreen 1080×1920 frame while scratching (Levels/2's solution, ms)" "$a" "$b (typical)" "$(ratio "$a" "$b")× (≤ 1.5)"
fi
read -r a b < <(SDL_VIDEODRIVER=dummy pair out "$compass" loading ++ "$compass" frame Levels 1)
row "loading screen frame offscreen (ms)" "$a" "" "(≤ 3 ms)"

# ---- memory -------------------------------------------------------------------------------------
play=("$game" --data-dir "$work/data" --mode classic --level 1 --replay assets/Levels/Level1.solution.json --expect-win)
read -r a b < <(SDL_VIDEODRIVER=dummy pair rss "${play[@]}" --offscreen ++ "$floor")
row "peak memory, Classic 1 and its stroke, offscreen (MiB)" "$a" "$b" "+$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.0f", a - b }') MiB (≤ 45 total)"
read -r a b < <(SDL_VIDEODRIVER=dummy pair rss "${play[@]}" --headless ++ "$floor")
row "peak memory, the same headless (MiB)" "$a" "" ""
if command -v xvfb-run >/dev/null; then
    read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
        taskset -c "$cpus" "$compass" pair "$rounds" rss -- "${play[@]}" ++ "$floor")
    row "peak memory, the same in a window (MiB)" "$a" "$b" "+$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.0f", a - b }') MiB (≤ 20 over the floor)"
    read -r a b < <(xvfb-run -a -s "-screen 0 1080x1920x24" env -u SDL_VIDEODRIVER \
        taskset -c "$cpus" "$compass" pair "$rounds" rss -- "${play[@]}" ++ "$floor" --textured)
    row "the same against a floor that draws one picture (MiB)" "$a" "$b" "+$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.0f", a - b }') MiB"
fi

# ---- what ships ---------------------------------------------------------------------------------
# A desktop package ships the stripped binary and the assets; SDL2 and the other libraries are the
# system's packages, not shipped, and are shown beside for reference. What a phone build carries is
# what the browser build compiles in (the next row): the same libraries, built with only the
# codecs the game uses.
strip -o "$work/aha.stripped" "$game"
binMiB=$(du -k "$work/aha.stripped" | awk '{ printf "%.1f", $1 / 1024 }')
assetMiB=$(du -kL -s assets | awk '{ printf "%.1f", $1 / 1024 }')
# SDL_mixer and libcurl are opened at run time, not linked: their dependencies count as well.
opened=$(for l in libSDL2_mixer-2.0.so.0 libcurl.so.4; do ldconfig -p | awk -v l="$l" '$1 == l { print $NF; exit }'; done)
libs=$({ ldd "$game"; for l in $opened; do echo "$l => $l"; ldd "$l"; done; } | awk '/=>/ { print $3 }' | sort -u |
    grep -E 'SDL2|box2d|sqlite|curl|freetype|harfbuzz|png|jpeg|webp|tiff|ogg|vorbis|FLAC|opus|mpg123|modplug|fluidsynth|xmp' || true)
libMiB=$(for l in $libs; do du -kL "$l"; done | awk '{ s += $1 } END { printf "%.1f", s / 1024 }')
fontsOk=$(grep -rl "/usr/share/fonts" engine game app >/dev/null 2>&1 && echo "system path still read" || echo "fonts in assets")
row "what ships, desktop: stripped binary + assets (MiB; the system libraries it loads, not shipped)" "$binMiB + $assetMiB ($libMiB)" "" "$(awk -v a="$binMiB" -v b="$assetMiB" 'BEGIN { printf "%.1f", a + b }') MiB, $fontsOk (≤ 8)"

# What the browser build carries (scripts/web.sh build; AHA_PERF_WEB=1 builds it first).
if [ "${AHA_PERF_WEB:-0}" = 1 ]; then scripts/web.sh build >&2; fi
web=build/web/app
if [ -f "$web/aha.wasm" ] && [ -f "$web/aha.js" ] && [ -f "$web/aha.data" ]; then
    mib() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
    sizes="" total=0 gz=0
    for f in aha.wasm aha.js aha.data; do
        b=$(stat -c %s "$web/$f") g=$(gzip -9 -c "$web/$f" | wc -c)
        sizes="$sizes${sizes:+ + }$(mib "$b") ($(mib "$g"))"
        total=$((total + b)) gz=$((gz + g))
    done
    row "what a web (or phone) build carries: aha.wasm + aha.js + aha.data, MiB (gzip -9)" "$sizes" "" "$(mib "$total") MiB, $(mib "$gz") MiB gzipped (≤ 8)"
fi

if [ "${AHA_PERF_TESTS:-0}" = 1 ]; then
    start=$(date +%s)
    verdict=passed
    AHA_JOBS=2 taskset -c "$cpus" ./test >"$work/test.log" 2>&1 || verdict="FAILED (see a run of ./test)"
    row "warm ./test on 2 cores (s)" "$(($(date +%s) - start)), $verdict" "" "(≤ 75)"
fi
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
