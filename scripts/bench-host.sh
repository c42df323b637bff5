#!/usr/bin/env bash
# Builds the Linux host and measures a browser connection's cost: start, one ping, exit;
# then ping frames per second through one process (settings read for every frame); then 200
# labels (`baski_png`) through one process to a loopback printer of the benchmark's own; then 5
# two-QR labels (`print_layout_with_qr`), each in a request as large as a frame may be.
# Usage: scripts/bench-host.sh [--starts N] [--frames N] [--labels N] [--label PNG] [--layouts N]
#        [--layout-pattern TEXT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/build.sh linux >/dev/null
python3 tools/bench_host.py build/linux/host/host "$@"
