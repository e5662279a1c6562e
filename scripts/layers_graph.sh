#!/usr/bin/env bash
# Redraws docs/layers.svg, the README's picture of the libraries and their links, from the
# build's own graph (CMake's graphviz output, read by scripts/check_layers.py, which also checks
# the includes against it). Links implied by others are left out (graphviz's tred), so each
# arrow is a step down one layer. Needs graphviz (apt-get install graphviz); ./test does not.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dot tred; do
  command -v "$tool" >/dev/null || { echo "layers_graph: $tool not found (apt-get install graphviz)" >&2; exit 1; }
done
mkdir -p build/layers/graph
scripts/check_layers.py --dot build/layers/graph/libraries.dot
tred build/layers/graph/libraries.dot | dot -Tsvg -o docs/layers.svg
echo "wrote docs/layers.svg"
