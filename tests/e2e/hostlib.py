"""Shared helpers of the end-to-end tests: start the built host, speak native-messaging
frames to it and compare its replies.

The host is LUMBEX_HOST_EXE, started through LUMBEX_HOST_RUNNER when that is set (wine64 for
the Windows build). Paths handed to the Windows host are Z: + the Linux path with
backslashes."""
import json
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile
import unittest

HOST = os.environ.get("LUMBEX_HOST_EXE", "")
RUNNER = os.environ.get("LUMBEX_HOST_RUNNER", "")
ON_WINDOWS = bool(RUNNER)
MIB = 1048576


def host_path(path: str) -> str:
    """A Linux path as the host sees it."""
    path = os.path.abspath(path)
    return "Z:" + path.replace("/", "\\") if ON_WINDOWS else path


def frame(body) -> bytes:
    if isinstance(body, str):
        body = body.encode("utf-8")
    return struct.pack("<I", len(body)) + body


def split_frames(data: bytes):
    """The frame bodies of a byte stream; fails when a frame is cut short."""
    bodies, pos = [], 0
    while pos < len(data):
        if pos + 4 > len(data):
            raise AssertionError(f"cut-off length at byte {pos}: {data[pos:]!r}")
        (length,) = struct.unpack_from("<I", data, pos)
        pos += 4
        if pos + length > len(data):
            raise AssertionError(f"cut-off frame of {length} bytes at byte {pos}")
        bodies.append(data[pos:pos + length])
        pos += length
    return bodies


TIMESTAMP = re.compile(rb'"timestamp":(\d+),')


def mask(reply: bytes) -> bytes:
    """The reply with its time stamp replaced by T."""
    return TIMESTAMP.sub(b'"timestamp":T,', reply, count=1)


def timestamp_of(reply: bytes) -> int:
    return int(TIMESTAMP.search(reply).group(1))


def base_env(config_dir=None, **extra):
    """The environment of one host run: ours without LUMBEX_* settings, a settings folder."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LUMBEX_")}
    if config_dir is not None:
        env["LUMBEX_CONFIG_DIR"] = host_path(config_dir)
    for key, value in extra.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env


class Run:
    """The outcome of one host process."""

    def __init__(self, returncode, stdout, stderr):
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr
        self.replies = split_frames(stdout)


def run_host(stdin: bytes, env, args=("chrome-extension://kapolimbenjofadigecphanblokimjep/",), cwd=None,
             timeout=120) -> Run:
    command = shlex.split(RUNNER) + [HOST] + list(args)
    done = subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, cwd=cwd,
                          timeout=timeout)
    return Run(done.returncode, done.stdout, done.stderr)


def legacy_settings(**changes) -> str:
    """A legacy config.json text: the default record with some fields changed."""
    import json
    record = {
        "debug_mode": False,
        "max_message_size": MIB,
        "timeout_seconds": 30,
        "allowed_origins": ["chrome-extension://kapolimbenjofadigecphanblokimjep"],
        "custom_commands": [{"name": "greeting", "description": "Selam komutu",
                             "response_template": "Merhaba! Zamanım: {timestamp}", "enabled": True}],
        "app_version": "1.0.0",
        "selected_printer": None,
        "printer_settings": {"paper_width_mm": 58, "dpi": 203, "print_speed": "normal", "darkness": 5},
    }
    record.update(changes)
    return json.dumps(record, ensure_ascii=False, indent=2)


class HostTest(unittest.TestCase):
    """A test case with a fresh settings folder per test."""

    def setUp(self):
        if not HOST:
            self.skipTest("LUMBEX_HOST_EXE is not set")
        self._tmp = tempfile.TemporaryDirectory(prefix="lumbex-e2e-")
        self.dir = self._tmp.name
        self.config_dir = os.path.join(self.dir, "ayar")

    def tearDown(self):
        self._tmp.cleanup()

    def write_legacy(self, text: str):
        os.makedirs(self.config_dir, exist_ok=True)
        with open(os.path.join(self.config_dir, "config.json"), "w", encoding="utf-8") as f:
            f.write(text)

    def run_frames(self, *bodies, env=None, **kwargs) -> Run:
        stdin = b"".join(frame(b) for b in bodies)
        return run_host(stdin, env if env is not None else base_env(self.config_dir), **kwargs)

    def assertReplies(self, run: Run, expected):
        """Replies equal byte for byte, time stamps masked; the process ended with 0."""
        self.assertEqual([mask(r) for r in run.replies], [e.encode("utf-8") for e in expected])
        self.assertEqual(run.returncode, 0, run.stderr)


class SimulatedPrinterTest(HostTest):
    """A test against the Linux build's scripted Windows printers: a simulation folder of its own
    and, in the settings, the printer POS (a USB printer record)."""

    selected_printer = None

    def setUp(self):
        super().setUp()
        if ON_WINDOWS:
            self.skipTest("the scripted spooler is the Linux build's stand-in")
        self.sim = os.path.join(self.dir, "sim")
        os.makedirs(self.sim)
        self.write_legacy(legacy_settings(selected_printer=self.selected_printer))

    def write_spooler_json(self, spooler):
        with open(os.path.join(self.sim, "spooler.json"), "w", encoding="utf-8") as f:
            json.dump(spooler, f, ensure_ascii=False)

    def env(self):
        return base_env(self.config_dir, LUMBEX_SIM_DIR=self.sim)

    def out(self, name):
        """A file the stand-ins wrote under out/."""
        with open(os.path.join(self.sim, "out", name), "rb") as f:
            return f.read()


def main():
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)


FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def escpos(written: str) -> bytes:
    """An expected byte stream as printer manuals write one: hexadecimal bytes separated by
    blanks, ASCII text in double quotes, '|' between commands and '#' comment lines."""
    out = bytearray()
    for line in written.splitlines():
        if line.startswith("#"):
            continue
        i = 0
        while i < len(line):
            c = line[i]
            if c in " |":
                i += 1
            elif c == '"':
                end = line.index('"', i + 1)
                out += line[i + 1:end].encode("ascii")
                i = end + 1
            else:
                out.append(int(line[i:i + 2], 16))
                i += 2
    return bytes(out)


def fixture_escpos(name: str) -> bytes:
    """An expected stream kept in tests/fixtures/escpos/<name>.txt."""
    with open(os.path.join(FIXTURES, "escpos", name + ".txt"), encoding="ascii") as f:
        return escpos(f.read())
