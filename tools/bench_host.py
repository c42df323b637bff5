#!/usr/bin/env python3
"""Benchmark of the host's per-connection and per-frame cost.

Usage: bench_host.py HOST [--starts N] [--frames N]
  start-up: N processes, each started with one argument, answering one ping and exiting;
  throughput: one process answering N ping frames sent in one stream.
Both use one prepared settings folder (LUMBEX_CONFIG_DIR), as a browser's host would."""
import argparse
import os
import resource
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time


def frame(body: bytes) -> bytes:
    return struct.pack("<I", len(body)) + body


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("--starts", type=int, default=300)
    parser.add_argument("--frames", type=int, default=100000)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lumbex-bench-") as folder:
        env = {k: v for k, v in os.environ.items() if not k.startswith("LUMBEX_")}
        env["LUMBEX_CONFIG_DIR"] = os.path.join(folder, "ayar")
        ping = frame(b'{"action":"ping","_messageId":"1"}')
        command = [args.host, "chrome-extension://bench/"]

        subprocess.run(command, input=ping, stdout=subprocess.PIPE, env=env, check=True)  # creates the store
        times = []
        used_before = resource.getrusage(resource.RUSAGE_CHILDREN)
        for _ in range(args.starts):
            start = time.perf_counter()
            done = subprocess.run(command, input=ping, stdout=subprocess.PIPE, env=env)
            times.append(time.perf_counter() - start)
            if done.returncode != 0 or len(done.stdout) < 8:
                print("host failed", file=sys.stderr)
                return 1
        used_after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = ((used_after.ru_utime + used_after.ru_stime) - (used_before.ru_utime + used_before.ru_stime)) / args.starts
        times.sort()
        # The same measure for a process that does nothing, to show what spawning alone costs here.
        empty = []
        for _ in range(min(args.starts, 100)):
            start = time.perf_counter()
            subprocess.run(["/bin/true"], input=ping, stdout=subprocess.PIPE, env=env)
            empty.append(time.perf_counter() - start)
        print("start + one ping + exit: median %.2f ms, p90 %.2f ms, min %.2f ms; CPU %.2f ms per run "
              "(spawning /bin/true: median %.2f ms)" % (statistics.median(times) * 1e3, times[int(len(times) * 0.9)] * 1e3,
                                                       times[0] * 1e3, cpu * 1e3, statistics.median(empty) * 1e3))

        stream = ping * args.frames
        used_before = resource.getrusage(resource.RUSAGE_CHILDREN)
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        start = time.perf_counter()
        writer = threading.Thread(target=lambda: (process.stdin.write(stream), process.stdin.close()))
        writer.start()
        output = process.stdout.read()
        elapsed = time.perf_counter() - start
        writer.join()
        process.wait()
        used_after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (used_after.ru_utime + used_after.ru_stime) - (used_before.ru_utime + used_before.ru_stime)
        replies = 0
        pos = 0
        while pos + 4 <= len(output):
            (length,) = struct.unpack_from("<I", output, pos)
            pos += 4 + length
            replies += 1
        if replies != args.frames:
            print("only %d replies of %d" % (replies, args.frames), file=sys.stderr)
            return 1
        print("throughput: %d ping frames in %.2f s = %.0f frames/s (%.1f us per frame; CPU %.1f us per frame)"
              % (args.frames, elapsed, args.frames / elapsed, elapsed / args.frames * 1e6, cpu / args.frames * 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
