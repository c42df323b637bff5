#!/usr/bin/env bash
# Builds both targets and runs every test: the Linux suite natively, then the Windows
# build's suite under Wine. Fails on the first failing step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

echo "== Linux build"
bash scripts/build.sh linux
echo "== Linux tests"
ctest --test-dir build/linux -j "$(nproc)" --output-on-failure --timeout 300 </dev/null

echo "== Windows build (MinGW-w64, static)"
bash scripts/build.sh windows
bash scripts/check-exe.sh build/windows/host/host.exe

echo "== Windows tests under Wine"
source scripts/wine-env.sh
ctest --test-dir build/windows -j "$(nproc)" --output-on-failure --timeout 300 </dev/null
