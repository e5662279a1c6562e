#!/usr/bin/env bash
# The browser build.
#   scripts/web.sh build     libraries (once per machine, cached), then the game: build/web/app
#   scripts/web.sh serve     build, then serve the page on 127.0.0.1 until Ctrl-C (./run --web)
#   scripts/web.sh test      build, then the browser tests and the engine tests under node
#   scripts/web.sh test-build   only what `test` builds (./test builds it before its suites run)
# The libraries' cache is outside the checkout: see scripts/web-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-build}
jobs=${AHA_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

build() {
  scripts/setup.sh --web >&2
  local deps
  deps=$(scripts/web-deps.sh)
  # emcc goes through ccache like the native compilers, so a warm rebuild costs about a minute.
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f build/web/build.ninja ] || ! grep -q "^AHA_WEB_DEPS:PATH=$deps\$" build/web/CMakeCache.txt; then
    cmake --preset web -DAHA_WEB_DEPS:PATH="$deps" "${launcher[@]}" >/dev/null
  fi
  cmake --build --preset web -j "$jobs" --target "$@" >&2
}

case "$what" in
  build) build aha ;;
  serve)
    build aha
    exec python3 scripts/web_serve.py build/web/app ;;
  test)
    build aha aha_web_tests aha_web_fetch_probe
    python3 tests/web/browser_test.py build/web/app
    ctest --test-dir build/web --output-on-failure -j "$jobs" ;;
  test-build) build aha aha_web_tests aha_web_fetch_probe ;;
  *) echo "usage: scripts/web.sh build|serve|test|test-build" >&2; exit 2 ;;
esac
