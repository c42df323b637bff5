"""A settings folder many levels deep: made as far as the system allows, or refused with the
folder's error text, at once and with memory in proportion to the path's length however deep it
is (making it used to keep a copy of the path per level)."""
import os
import shlex
import subprocess
import tempfile
import threading
import time

from hostlib import HOST, ON_WINDOWS, RUNNER, HostTest, base_env, frame, host_path, main, mask, split_frames

PING = frame('{"action":"ping","data":"d"}')
PONG = b'{"result":"pong","timestamp":T,"echo":"d","system":null,"_messageId":null}'
# What a deep settings folder may add to the peak resident size of a host answering a ping in a
# shallow one: a bound in proportion to the path's length, a fixed 16 MiB and 400 bytes for each
# byte of the path (the sanitizer build keeps freed blocks for a while, so each parsed copy of
# the path counts). A copy of the path per level went far above it: 4,000 levels, an 8 KB
# path, added hundreds of MiB; 50,000 levels ran out of memory.
def extra_peak_kib(path_length: int) -> int:
    return 16 * 1024 + path_length * 400 // 1024
# The whole run's guard against a hang: generous, no measure of speed.
HANG_GUARD = 60


def error_reply(text: str) -> bytes:
    return ('{"result":"ERROR: %s","timestamp":T,"echo":null,"system":null,"_messageId":null}' % text).encode()


def run_measured(env):
    """Runs the host on one ping: its replies, its exit code and its own peak resident size in
    KiB (its rusage, waited for by pid, so no other process of this test counts)."""
    command = shlex.split(RUNNER) + [HOST, "chrome-extension://kapolimbenjofadigecphanblokimjep/"]
    with tempfile.TemporaryFile() as errors:
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=errors, env=env)
        guard = threading.Timer(HANG_GUARD, process.kill)
        guard.start()
        try:
            process.stdin.write(PING)
            process.stdin.close()
            out = process.stdout.read()
            process.stdout.close()
            _, status, usage = os.wait4(process.pid, 0)
        finally:
            guard.cancel()
        process.returncode = os.waitstatus_to_exitcode(status)
        errors.seek(0)
        return split_frames(out), process.returncode, usage.ru_maxrss, errors.read()


class DeepSettingsFolder(HostTest):
    def levels_made(self, top, depth):
        """How many of the `depth` one-letter levels under `top` exist as folders."""
        made, path = 0, top
        for _ in range(depth):
            path = os.path.join(path, "a")
            if not os.path.isdir(path):
                break
            made += 1
        return made

    def test_depths(self):
        # The longest path by which the system's calls name a file, and their error beyond it:
        # PATH_MAX on Linux; MAX_PATH for a Windows program not declared aware of long paths,
        # which the host holds to under Wine too (Wine itself would take longer paths, at a
        # cost that grows with their depth).
        if ON_WINDOWS:
            longest, separator = 259, "\\"
            too_long = "File name is too long. (os error 206)"
        else:
            longest, separator = 4095, "/"
            too_long = "File name too long (os error 36)"
        shallow, _, baseline_kib, _ = run_measured(base_env(self.config_dir))
        self.assertEqual([mask(r) for r in shallow], [PONG])
        for depth in (10, 100, 1500, 4000, 8000, 50000):
            with self.subTest(depth=depth):
                top = os.path.join(self.dir, "d%d" % depth)
                os.mkdir(top)
                try:
                    self.check_depth(top, depth, separator, longest, too_long, baseline_kib)
                finally:
                    self.remove_levels(top, depth)

    def check_depth(self, top, depth, separator, longest, too_long, baseline_kib):
        # Where the whole folder can be made, the settings store answers: a pong, or the text of
        # the store that cannot open a file by so long a name.
        store_answers = [PONG, error_reply("Deroro SQLite açılamadı: unable to open database file")]
        base = len(host_path(top))
        env = base_env(None, LUMBEX_CONFIG_DIR=host_path(top) + (separator + "a") * depth)
        started = time.monotonic()
        replies, code, peak_kib, errors = run_measured(env)
        self.assertLess(time.monotonic() - started, HANG_GUARD)
        self.assertEqual(code, 0, errors)
        self.assertLess(peak_kib, baseline_kib + extra_peak_kib(len(env["LUMBEX_CONFIG_DIR"])))
        replies = [mask(r) for r in replies]
        if base + 2 * depth <= longest:
            self.assertEqual(self.levels_made(top, depth), depth)
            self.assertEqual(len(replies), 1)
            self.assertIn(replies[0], store_answers)
            if depth == 10:
                self.assertEqual(replies, [PONG])
        else:
            self.assertEqual(replies, [error_reply("Config dizini oluşturulamadı: " + too_long)])
            # Every level that the system can name was made, and none beyond.
            self.assertEqual(self.levels_made(top, depth), (longest - base) // 2)

    def remove_levels(self, top, depth):
        """Removes the levels from the bottom up, the settings' files with their folder: a tree
        this deep is past what a recursive removal can walk."""
        for level in range(self.levels_made(top, depth), 0, -1):
            folder = top + "/a" * level
            for entry in os.scandir(folder):
                if not entry.is_dir(follow_symlinks=False):
                    os.remove(entry.path)
            os.rmdir(folder)

if __name__ == "__main__":
    main()
