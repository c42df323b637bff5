#!/usr/bin/env python3
"""Frame client: starts the host, sends native-messaging requests and prints the replies.

Usage: frame_client.py HOST [--runner CMD] REQUEST_JSON [REQUEST_JSON ...]
Each REQUEST_JSON is sent as one frame (32-bit little-endian length, then the UTF-8 bytes);
every reply frame is printed on its own line.
"""
import argparse
import shlex
import struct
import subprocess
import sys


def frame(body: bytes) -> bytes:
    return struct.pack("<I", len(body)) + body


def read_frames(data: bytes):
    pos = 0
    while pos + 4 <= len(data):
        (length,) = struct.unpack_from("<I", data, pos)
        pos += 4
        yield data[pos:pos + length]
        pos += length


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("--runner", default="", help="command prefix, e.g. wine64")
    parser.add_argument("requests", nargs="+")
    args = parser.parse_args()
    command = shlex.split(args.runner) + [args.host, "chrome-extension://demo/"]
    payload = b"".join(frame(r.encode("utf-8")) for r in args.requests)
    done = subprocess.run(command, input=payload, stdout=subprocess.PIPE, timeout=120)
    for reply in read_frames(done.stdout):
        print(reply.decode("utf-8", "replace"))
    return done.returncode


if __name__ == "__main__":
    sys.exit(main())
