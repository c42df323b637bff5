"""Reads QR symbols back from the loopback printer's PNG preview with zbarimg: the picture is
enlarged and given a white margin first, so symbols drawn at one dot per module and close to
the edge still scan."""
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from loopback_printer import write_png  # noqa: E402

ZBARIMG = shutil.which("zbarimg")


def read_grey_png(path):
    """Rows of an 8-bit grey PNG without filters, as the loopback printer writes it."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack_from(">I", data, pos)
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack_from(">II", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width + 1
    return [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def decode_symbol(preview_png, work_dir, first_column, end_column, scale=4, margin=40):
    """The bytes of the one QR symbol zbarimg finds in the columns first_column … end_column - 1
    of the preview, or None."""
    rows = [row[first_column:end_column] for row in read_grey_png(preview_png)]
    width = len(rows[0]) * scale + 2 * margin
    dots = [[0] * width for _ in range(margin)]
    for row in rows:
        line = [0] * margin + [1 if v < 128 else 0 for v in row for _ in range(scale)] + [0] * margin
        dots.extend(list(line) for _ in range(scale))
    dots.extend([0] * width for _ in range(margin))
    path = os.path.join(work_dir, "enlarged.png")
    write_png(path, dots)
    done = subprocess.run([ZBARIMG, "-q", "--raw", "-Sbinary", path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    if done.returncode != 0:
        return None
    return done.stdout[:-1] if done.stdout.endswith(b"\n") else done.stdout
