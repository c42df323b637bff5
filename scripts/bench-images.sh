#!/usr/bin/env bash
# Benchmark of the label imaging: time per reference label (decode, placement, threshold,
# raster; best of many runs) and the peak memory of one label in a fresh process, including the
# largest PNGs that a 1 MiB frame can carry; then the two-QR label with middle texts as long as
# a 1 MiB request can carry, for several kinds of text. Builds the Linux target first.
# Usage: scripts/bench-images.sh [label folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
labels=${1:-$root/tests/fixtures/labels}
bash "$root/scripts/build.sh" linux >/dev/null
bench=$root/build/linux/bench/bench_images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== time per label (${labels})"
"$bench" time "$labels"
echo "== peak memory, one label per process"
"$bench" largest "$work" >/dev/null
for png in "$labels"/*.png "$work"/*.png; do
  "$bench" memory "$png"
done
echo "== two-QR label, middle texts of 524,000 bytes each"
"$root/build/linux/bench/bench_label" 524000 3
