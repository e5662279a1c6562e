#!/usr/bin/env bash
# Formats every tracked C/C++ file with the committed .clang-format (clang-format 14).
#
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; list the files that differ and fail (./test runs this)
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format-14}
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')

if [ "${1:-}" != "--check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 50 "$clang_format" -i
  exit 0
fi

# A clean check is remembered in build/format-cache: the style's key (the tool's version and
# .clang-format), then a "sha256  path" line per file. The next check reads only the files whose
# line is not there, so a warm tree checks what changed since.
cache=build/format-cache
key=$({ "$clang_format" --version; cat .clang-format; } | sha256sum | cut -d' ' -f1)
sums=$(printf '%s\0' "${files[@]}" | xargs -0 -r sha256sum)
all=("${files[@]}")
if [ -f "$cache" ] && [ "$(head -n 1 "$cache")" = "$key" ]; then
  mapfile -t files < <(grep -vxF -f <(tail -n +2 "$cache") <<<"$sums" | cut -c 67-)
fi

# --dry-run names each file that would change in its diagnostics ("path:line:col: error: ...");
# any other failure (a missing tool, an unreadable style file) is reported as it is.
status=0
out=$( ((${#files[@]} == 0)) || printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 50 -P "${AHA_JOBS:-$(nproc)}" "$clang_format" --dry-run -Werror 2>&1) || status=$?
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$out" | sort -u)
if ((status != 0 && ${#bad[@]} == 0)); then
  echo "$out" >&2
  echo "format: $clang_format failed (status $status)" >&2
  exit 1
fi
if ((${#bad[@]})); then
  echo "format: ${#bad[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "format: fix them with: scripts/format.sh" >&2
  exit 1
fi
mkdir -p build
printf '%s\n%s\n' "$key" "$sums" >"$cache"
echo "format: ${#all[@]} files match .clang-format (${#files[@]} read)"
