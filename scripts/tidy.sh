#!/usr/bin/env bash
# Runs clang-tidy (the committed .clang-tidy) on the C++ sources this branch changed: the files
# changed since the merge-base with main, or, when there is no other branch to compare with (a
# fresh single-branch clone, or main itself), the files of the last commit. Uses the release
# build's compile_commands.json, so build the release preset first. Any finding fails.
#
# A clean result is remembered per file under build/release/tidy-cache, keyed by everything that
# decides it: the file's compile commands, the contents of every file its translation unit reads
# (the build's dependency record), the .clang-tidy files above it and clang-tidy's version. An
# unchanged file is then not checked again; a file with findings always is.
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
cache=build/release/tidy-cache
mkdir -p "$cache"
# One "key file" line per file; the key is "-" where the build has no current dependency record
# (not built yet, or changed since), and such a file is always checked.
keyer=$(cat <<'EOF'
import hashlib, json, os, re, sys

db_path, root, version, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]

# ninja -t deps: "<object>: #deps N, deps mtime T (VALID|STALE)" then one indented input a line.
deps, current = {}, None
for line in sys.stdin:
    if line.startswith("    "):
        if current is not None:
            deps[current].append(line.strip())
    elif ": #deps" in line:
        obj = line.split(": #deps")[0]
        current = obj if line.rstrip().endswith("(VALID)") else None
        if current is not None:
            deps[current] = []

commands = {}
for entry in json.load(open(db_path)):
    commands.setdefault(entry["file"], []).append(entry)

digests = {}
def digest(path):
    if path not in digests:
        try:
            with open(path, "rb") as f:
                digests[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            digests[path] = "missing"
    return digests[path]

for rel in files:
    h = hashlib.sha256(b"tidy-cache 1\0" + version.encode() + b"\0")
    key = None
    for entry in commands.get(os.path.join(root, rel), []):
        command, directory = entry["command"], entry["directory"]
        out = re.search(r" -o (\S+)", command)
        inputs = deps.get(out.group(1)) if out else None
        if inputs is None:
            key = "-"
            break
        h.update(command.encode() + b"\0")
        for path in inputs:
            full = os.path.normpath(os.path.join(directory, path))
            h.update(full.encode() + b"\0" + digest(full).encode() + b"\0")
        key = h.hexdigest()
    if key and key != "-":
        folder = os.path.dirname(os.path.join(root, rel))
        while True:
            config = os.path.join(folder, ".clang-tidy")
            if os.path.exists(config):
                h.update(config.encode() + b"\0" + digest(config).encode() + b"\0")
            if folder == root or folder == os.path.dirname(folder):
                break
            folder = os.path.dirname(folder)
        key = h.hexdigest()
    print(key or "-", rel)
EOF
)
mapfile -t keyed < <(ninja -C build/release -t deps 2>/dev/null |
  python3 -c "$keyer" "$db" "$PWD" "$("$clang_tidy" --version)" "${files[@]}")
if ((${#keyed[@]} != ${#files[@]})); then # no keys at all: check every file, remember none
  mapfile -t keyed < <(printf -- '- %s\n' "${files[@]}")
fi
todo=()
keys=()
for line in "${keyed[@]}"; do
  key=${line%% *}
  file=${line#* }
  if [ "$key" != "-" ] && [ -f "$cache/$key" ]; then
    continue
  fi
  todo+=("$file")
  keys+=("$key")
done
if ((${#todo[@]} < ${#files[@]})); then
  echo "tidy: $((${#files[@]} - ${#todo[@]})) of them unchanged since a clean check"
fi
if ((${#todo[@]} == 0)); then
  echo "tidy: clean"
  exit 0
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Each file's output and exit status apart, so that a clean file is remembered on its own. (The
# single-quoted script expands in the sh it is handed to.)
# shellcheck disable=SC2016
for i in "${!todo[@]}"; do printf '%s\0%s\0' "$i" "${todo[$i]}"; done |
  xargs -0 -n 2 -P "$jobs" sh -c \
    '"$0" -p build/release --quiet "$3" >"$1/$2.log" 2>&1; echo $? >"$1/$2.status"' \
    "$clang_tidy" "$logs" || true
failed=0
for i in "${!todo[@]}"; do
  status=$(cat "$logs/$i.status" 2>/dev/null || echo 1)
  if [ "$status" != 0 ] || grep -qE ': (warning|error):' "$logs/$i.log"; then
    grep -vE '^[0-9]+ warnings? generated\.$' "$logs/$i.log" >&2 || true
    failed=1
  elif [ "${keys[$i]}" != "-" ]; then
    : >"$cache/${keys[$i]}"
  fi
done
if ((failed)); then
  echo "tidy: findings above; fix them (or, where a check is wrong, say why with NOLINT(check))" >&2
  exit 1
fi
echo "tidy: clean"
