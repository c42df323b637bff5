#!/usr/bin/env python3
"""A loopback test printer: listens on 127.0.0.1, keeps what each connection sent as
job-NNNN.bin in its output folder and renders the ESC/POS raster of it as a PNG preview
job-NNNN.png. Standard library only.

    python3 tools/loopback_printer.py --out DIR [--port PORT] [--jobs N]

PORT 0, the default, is a free port, named in the listening line.
Start the host with LUMBEX_VIRTUAL_PRINTER=127.0.0.1:PORT (and a LUMBEX_CONFIG_DIR of its
own) to print here. On standard output, one line each, written as it happens:
  listening 127.0.0.1:PORT            once it accepts connections
  job N: BYTES bytes -> DIR/job-NNNN.png
                                      when the Nth connection has ended and its files are written
A job is everything one connection sent, read until the sender closes it. The printer stops
after N jobs (default: never; end it with Ctrl-C or a signal).
The end-to-end tests import it and run `LoopbackPrinter` on a thread."""
import argparse
import os
import socket
import struct
import sys
import threading
import zlib

WIDTH = 384
LINE_SPACING = 30  # dots of a line feed after ESC 2


def render_escpos(data: bytes):
    """The printed paper of an ESC/POS stream as rows of dots (lists of 0/1), 384 wide or
    wider when a raster block is wider. Raster blocks (GS v 0, modes 0-3), ESC J, ESC d, LF
    with ESC 3 / ESC 2 line spacing and the cut (a dashed row) are drawn; other commands are
    skipped with their arguments, text is not drawn."""
    rows = []
    spacing = LINE_SPACING
    i = 0
    n = len(data)

    def blank(count, width=WIDTH):
        for _ in range(count):
            rows.append([0] * width)

    while i < n:
        b = data[i]
        if b == 0x1D and i + 1 < n and data[i + 1] == 0x76 and i + 7 < n and data[i + 2] in (0x30, 0x00):
            mode = data[i + 3]
            xb = data[i + 4] | data[i + 5] << 8
            yc = data[i + 6] | data[i + 7] << 8
            body = data[i + 8:i + 8 + xb * yc]
            i += 8 + xb * yc
            sx = 2 if mode in (1, 3, 49, 51) else 1
            sy = 2 if mode in (2, 3, 50, 51) else 1
            for r in range(yc):
                line = body[r * xb:(r + 1) * xb]
                dots = []
                for byte in line:
                    for bit in range(7, -1, -1):
                        dots.extend([(byte >> bit) & 1] * sx)
                for _ in range(sy):
                    rows.append(list(dots))
        elif b == 0x1B and i + 1 < n:
            c = data[i + 1]
            if c == 0x4A and i + 2 < n:
                blank(data[i + 2])
                i += 3
            elif c == 0x64 and i + 2 < n:
                blank(data[i + 2] * spacing)
                i += 3
            elif c == 0x33 and i + 2 < n:
                spacing = data[i + 2]
                i += 3
            elif c == 0x32:
                spacing = LINE_SPACING
                i += 2
            elif c in (0x40,):
                i += 2
            elif c in (0x21, 0x2D, 0x45, 0x47, 0x4D, 0x52, 0x61, 0x74, 0x7B, 0x20, 0x56, 0x72):
                i += 3
            elif c == 0x24:
                i += 4
            else:
                i += 2
        elif b == 0x1D and i + 1 < n:
            c = data[i + 1]
            if c == 0x56 and i + 2 < n:
                rows.append([1 if (x // 4) % 2 == 0 else 0 for x in range(WIDTH)])
                i += 4 if data[i + 2] in (65, 66) else 3
            elif c == 0x28 and i + 4 < n:
                i += 5 + (data[i + 3] | data[i + 4] << 8)
            elif c in (0x4C, 0x57):
                i += 4
            else:
                i += 3
        elif b == 0x10 and i + 2 < n and data[i + 1] == 0x04:
            i += 3
        elif b == 0x0A:
            blank(spacing)
            i += 1
        else:
            i += 1
    return rows


def write_png(path: str, rows):
    """Writes dot rows as an 8-bit grey PNG, black dots on white paper."""
    width = max([WIDTH] + [len(r) for r in rows])
    height = max(len(rows), 1)
    raw = bytearray()
    for y in range(height):
        row = rows[y] if y < len(rows) else []
        raw.append(0)
        raw.extend(0 if (x < len(row) and row[x]) else 255 for x in range(width))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class LoopbackPrinter:
    """A listener on 127.0.0.1 that keeps what each connection sent, read to its end."""

    def __init__(self, out_dir=None, port=0, preview=True, on_job=None):
        self.out_dir = out_dir
        self.preview = preview
        # Called with the job's number (from 1) and bytes once its files are written.
        self.on_job = on_job
        self.jobs = []
        self.connections = 0
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._server.bind(("127.0.0.1", port))
        self._server.listen(8)
        self._server.settimeout(0.2)
        self.port = self._server.getsockname()[1]
        self._thread = None

    @property
    def address(self):
        return f"127.0.0.1:{self.port}"

    def start(self):
        self._thread = threading.Thread(target=self.serve, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self._stop.set()
        if self._thread:
            self._thread.join()
        self._server.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def serve(self, max_jobs=None):
        # After stop() the connections already made are still taken; an accept that times out
        # then ends the loop.
        while max_jobs is None or len(self.jobs) < max_jobs:
            try:
                conn, _ = self._server.accept()
            except socket.timeout:
                if self._stop.is_set():
                    break
                continue
            with self._lock:
                self.connections += 1
            self._handle(conn)

    def _handle(self, conn):
        received = bytearray()
        conn.settimeout(0.2)
        try:
            while True:
                try:
                    chunk = conn.recv(65536)
                except socket.timeout:
                    continue
                if not chunk:
                    break
                received.extend(chunk)
        finally:
            conn.close()
        self._save(bytes(received))

    def _save(self, data: bytes):
        with self._lock:
            self.jobs.append(data)
            number = len(self.jobs)
        if self.out_dir:
            os.makedirs(self.out_dir, exist_ok=True)
            stem = os.path.join(self.out_dir, f"job-{number:04d}")
            with open(stem + ".bin", "wb") as f:
                f.write(data)
            if self.preview:
                write_png(stem + ".png", render_escpos(data))
        if self.on_job:
            self.on_job(number, data)


def main():
    doc = __doc__.split("The end-to-end tests")[0].rstrip()
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, metavar="DIR",
                        help="folder for job-NNNN.bin (the bytes received) and job-NNNN.png (the preview); "
                        "created when missing, existing jobs of the same numbers are overwritten")
    parser.add_argument("--port", type=int, default=0,
                        help="TCP port on 127.0.0.1 to listen on (default 0: a free port, named in the listening line)")
    parser.add_argument("--jobs", type=int, default=None, metavar="N",
                        help="stop after N jobs (default: never)")
    args = parser.parse_args()

    def report(number, data):
        print(f"job {number}: {len(data)} bytes -> {os.path.join(args.out, f'job-{number:04d}.png')}", flush=True)

    printer = LoopbackPrinter(args.out, args.port, on_job=report)
    print(f"listening {printer.address}", flush=True)
    try:
        printer.serve(args.jobs)
    except KeyboardInterrupt:
        pass
    printer._server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
