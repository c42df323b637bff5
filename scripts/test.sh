#!/usr/bin/env bash
# Checks the formatting and the include order, builds both targets and runs every test: the Linux suite natively and
# on a sanitizer build, then the Windows build's suite under Wine. Fails on the first failing step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

echo "== Formatting"
bash scripts/check-format.sh
echo "== Include order"
bash scripts/check-includes.sh

echo "== Linux build"
bash scripts/build.sh linux
echo "== Linux tests"
ctest --test-dir build/linux -j "$(nproc)" --output-on-failure --timeout 300 </dev/null

echo "== Linux build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh linux-asan
# Findings go to log files as well, so one in a host process whose exit code a test does not
# look at still fails the run.
findings=$root/build/linux-asan/sanitizer-findings
rm -rf "$findings"
mkdir -p "$findings"
echo "== Linux tests on the sanitizer build"
ASAN_OPTIONS="detect_leaks=1:log_path=$findings/asan" UBSAN_OPTIONS="print_stacktrace=1:log_path=$findings/ubsan" \
  ctest --test-dir build/linux-asan -j "$(nproc)" --output-on-failure --timeout 600 </dev/null
if [ -n "$(ls -A "$findings")" ]; then
  cat "$findings"/* >&2
  exit 1
fi

echo "== Windows build (MinGW-w64, static)"
bash scripts/build.sh windows
bash scripts/check-exe.sh build/windows/host/host.exe

echo "== Windows tests under Wine"
source scripts/wine-env.sh
# Under parallel load Wine now and then fails to start a test process at all (no output, a
# hundredth of a second); such a test gets one more run. A test that fails for real fails twice.
ctest --test-dir build/windows -j "$(nproc)" --output-on-failure --timeout 300 --repeat until-pass:2 </dev/null
