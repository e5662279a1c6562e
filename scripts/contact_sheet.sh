#!/usr/bin/env bash
# Renders the contact sheet of every level (docs/levels.png, shown in the README) from whatever
# levels the assets hold. Run it again after adding or changing levels.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release >/dev/null
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  build/release/tools/contact_sheet/aha_contact_sheet docs/levels.png "$@"
