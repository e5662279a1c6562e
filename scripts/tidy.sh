#!/usr/bin/env bash
# Runs clang-tidy (the committed .clang-tidy) on the C++ sources this branch changed: the files
# changed since the merge-base with main, or, when there is no other branch to compare with (a
# fresh single-branch clone, or main itself), the files of the last commit. Uses the release
# build's compile_commands.json, so build the release preset first. Any finding fails.
#
#   scripts/tidy.sh [BASE]   BASE: a commit to compare with instead of main
set -euo pipefail
cd "$(dirname "$0")/.."
clang_tidy=${CLANG_TIDY:-clang-tidy-14}
db=build/release/compile_commands.json
jobs=${AHA_JOBS:-$(nproc)}

if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "tidy: no git history here; skipped"
  exit 0
fi
if [ ! -f "$db" ]; then
  echo "tidy: $db is missing; run scripts/build.sh release first" >&2
  exit 1
fi

base=${1:-}
if [ -z "$base" ]; then
  for main in main origin/main; do
    if git rev-parse --verify -q "$main^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$main")
      break
    fi
  done
fi
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
  if git rev-parse --verify -q HEAD~1 >/dev/null; then
    base=HEAD~1
  else
    base=$(git hash-object -t tree /dev/null) # the first commit: every file is new
  fi
fi

# Only sources have compile commands; a changed header is checked through the sources that include
# it (HeaderFilterRegex in .clang-tidy).
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp' '*.cc' '*.c')
mapfile -t files < <(for f in "${changed[@]}"; do
  grep -qF "\"file\": \"$PWD/$f\"" "$db" && echo "$f"
done)
if ((${#files[@]} == 0)); then
  echo "tidy: no changed sources since $(git rev-parse --short "$base")"
  exit 0
fi

echo "tidy: ${#files[@]} changed source(s) since $(git rev-parse --short "$base")"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$jobs" "$clang_tidy" -p build/release --quiet >"$log" 2>&1 || status=$?
if ((status != 0)) || grep -qE ': (warning|error):' "$log"; then
  grep -vE '^[0-9]+ warnings? generated\.$' "$log" >&2 || true
  echo "tidy: findings above; fix them (or, where a check is wrong, say why with NOLINT(check))" >&2
  exit 1
fi
echo "tidy: clean"
