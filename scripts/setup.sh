#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need (clang-14 with its sanitizer and fuzzer
# runtime, clang-format and clang-tidy for the checks in ./test). Idempotent: apt-get runs only when
# something is missing, so a second call costs a dpkg query. --web adds the browser build's tools
# (emscripten, Chromium, and what building its libraries from Debian's sources needs).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev sqlite3
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xauth
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
)
if [ "${1:-}" = "--web" ]; then
  packages=(emscripten chromium dpkg-dev tcl build-essential python3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
