"""End-to-end through real browsers: headless Chromium and Firefox ESR start the built host
through their own native messaging, driven by a small test extension.

The extension asks an HTTP server of this test on 127.0.0.1 for orders (send one message,
open a port, post, receive, disconnect), carries them out and posts back what the browser
returned. The host manifest points at a wrapper that gives the run its own settings folder and
loopback printer, logs each start with its arguments, and then becomes the host.

Run it in a network namespace of its own with only loopback (ctest does:
`unshare -n`), so neither browser can reach anything else."""
import base64
import http.server
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import hostlib  # noqa: E402
from loopback_printer import LoopbackPrinter  # noqa: E402

HOST_NAME = "com.vesmiro.lumbex"
EXTENSION = os.path.join(HERE, "extension")
# The id Chromium derives from the public key in manifest.chromium.json, and the Gecko id of
# manifest.firefox.json.
CHROMIUM_ID = "ndafgldiiggkajdmdbighcjcpldbocbm"
GECKO_ID = "deroro-host-test@lumbex.test"
LABEL = os.path.join(HERE, "..", "fixtures", "labels", "label_384x800_rgba.png")
# Chromium ends a lingering host after about 2 s and Firefox after about 3 s; the host must be
# gone by itself well before either.
EXIT_LIMIT = 1.0


class OrderServer:
    """The HTTP side of the extension: hands out one order at a time and collects results."""

    def __init__(self):
        self.orders = queue.Queue()
        self.results = {}
        self.done = threading.Condition()
        self.next_id = 0
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                try:
                    order = server.orders.get(timeout=5)
                except queue.Empty:
                    self.send_response(204)
                    self.end_headers()
                    return
                body = json.dumps(order).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                result = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
                self.send_response(204)
                self.end_headers()
                with server.done:
                    server.results[result["id"]] = result
                    server.done.notify_all()

        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.http.daemon_threads = True
        self.thread = threading.Thread(target=self.http.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.http.server_address[1]

    def call(self, op, timeout=40, **fields):
        """Carries out one order in the browser: its value, or the browser's error as BrowserError."""
        self.next_id += 1
        order_id = self.next_id
        self.orders.put(dict(fields, id=order_id, op=op))
        with self.done:
            if not self.done.wait_for(lambda: order_id in self.results, timeout):
                raise AssertionError(f"the browser did not carry out {op} within {timeout} s")
            result = self.results.pop(order_id)
        if not result["ok"]:
            raise BrowserError(result["error"])
        return result.get("value")

    def close(self):
        self.http.shutdown()
        self.http.server_close()


class BrowserError(Exception):
    pass


class Browser:
    """One headless browser with the test extension, in a temporary HOME."""

    def __init__(self, root, orders, printer_address):
        self.root = root
        self.home = os.path.join(root, "home")
        os.makedirs(self.home)
        self.config_dir = os.path.join(root, "ayar")
        self.starts_log = os.path.join(root, "starts.log")
        self.extension = os.path.join(root, "extension")
        shutil.copytree(EXTENSION, self.extension, ignore=shutil.ignore_patterns("manifest.*.json"))
        shutil.copy(os.path.join(EXTENSION, f"manifest.{self.kind}.json"), os.path.join(self.extension, "manifest.json"))
        with open(os.path.join(self.extension, "orders.js"), "w") as f:
            f.write(f"var ORDERS = {json.dumps(orders.url)};\n")
        self.wrapper = os.path.join(root, "host-wrapper.sh")
        with open(self.wrapper, "w") as f:
            f.write("#!/bin/sh\n"
                    f"echo \"$$ $*\" >> '{self.starts_log}'\n"
                    f"export LUMBEX_CONFIG_DIR='{self.config_dir}' LUMBEX_VIRTUAL_PRINTER='{printer_address}'"
                    f" LOCALAPPDATA='{os.path.join(root, 'local')}'\n"
                    f"exec '{hostlib.HOST}' \"$@\"\n")
        os.chmod(self.wrapper, 0o755)
        self.process = None

    def environment(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LUMBEX_", "XDG_", "DISPLAY", "WAYLAND"))}
        env["HOME"] = self.home
        return env

    def start(self):
        self.log = open(os.path.join(self.root, "browser.log"), "wb")
        try:
            self.process = subprocess.Popen(self.command(), env=self.environment(), stdin=subprocess.DEVNULL,
                                            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        except OSError as e:
            raise AssertionError(f"{self.kind} cannot start: {e}") from e

    def stop(self):
        """Ends the browser as a user closing it would, and waits for it."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        if self.process:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.log.close()

    def log_text(self):
        with open(os.path.join(self.root, "browser.log"), "rb") as f:
            return f.read()[-3000:].decode("utf-8", "replace")

    def starts(self):
        """Each host start: (process id, arguments)."""
        if not os.path.exists(self.starts_log):
            return []
        with open(self.starts_log) as f:
            return [(int(line.split(" ", 1)[0]), line.rstrip("\n").split(" ")[1:]) for line in f if line.strip()]

    def write_host_manifest(self, folder, allowed_key, allowed):
        os.makedirs(folder, exist_ok=True)
        manifest = {"name": HOST_NAME, "description": "Lumbex Deroro test host", "path": self.wrapper,
                    "type": "stdio", allowed_key: allowed}
        with open(os.path.join(folder, HOST_NAME + ".json"), "w") as f:
            json.dump(manifest, f)


class Chromium(Browser):
    kind = "chromium"
    expected_arguments = [f"chrome-extension://{CHROMIUM_ID}/"]

    def command(self):
        self.write_host_manifest(os.path.join(self.home, ".config", "chromium", "NativeMessagingHosts"),
                                 "allowed_origins", [f"chrome-extension://{CHROMIUM_ID}/"])
        binary = shutil.which("chromium") and "/usr/lib/chromium/chromium"
        if not binary or not os.path.exists(binary):
            raise AssertionError("chromium is not installed (scripts/setup.sh installs it)")
        return [binary, "--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-gpu", "--disable-dev-shm-usage", "--metrics-recording-only",
                f"--user-data-dir={os.path.join(self.home, '.config', 'chromium')}",
                f"--load-extension={self.extension}", "about:blank"]


class Firefox(Browser):
    kind = "firefox"

    @property
    def expected_arguments(self):
        return [os.path.join(self.home, ".mozilla", "native-messaging-hosts", HOST_NAME + ".json"), GECKO_ID]

    def command(self):
        self.write_host_manifest(os.path.join(self.home, ".mozilla", "native-messaging-hosts"),
                                 "allowed_extensions", [GECKO_ID])
        profile = os.path.join(self.root, "profile")
        os.makedirs(os.path.join(profile, "extensions"))
        with zipfile.ZipFile(os.path.join(profile, "extensions", GECKO_ID + ".xpi"), "w") as xpi:
            for name in os.listdir(self.extension):
                xpi.write(os.path.join(self.extension, name), name)
        prefs = {
            "xpinstall.signatures.required": False,
            "extensions.autoDisableScopes": 0,
            "extensions.enabledScopes": 15,
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.enabled": False,
            "extensions.update.enabled": False,
            "network.connectivity-service.enabled": False,
            "network.captive-portal-service.enabled": False,
            "browser.safebrowsing.update.enabled": False,
        }
        with open(os.path.join(profile, "user.js"), "w") as f:
            for key, value in prefs.items():
                f.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        binary = shutil.which("firefox-esr")
        if not binary:
            raise AssertionError("firefox-esr is not installed (scripts/setup.sh installs it)")
        return [binary, "--headless", "--no-remote", "--profile", profile, "about:blank"]


def process_gone(pid):
    """True once the process has exited (gone, or a zombie its parent has not reaped yet)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)
    except (FileNotFoundError, ProcessLookupError):
        return True
    # Reaped between the open and the read: the read gives nothing.
    return len(fields) < 2 or fields[1].split()[:1] in ([], ["Z"])


def wait_gone(pid, limit):
    """Seconds until the process exited, or None when it still runs after `limit` seconds."""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        if process_gone(pid):
            return time.monotonic() - start
        time.sleep(0.01)
    return None


def message(action, message_id, data=None):
    body = {"action": action, "_messageId": message_id}
    if data is not None:
        body["data"] = data
    return body


def without_timestamp(reply):
    return {k: v for k, v in reply.items() if k != "timestamp"}


def plain(result, message_id):
    return {"result": result, "echo": None, "system": None, "_messageId": message_id}


def label_request(job_id):
    with open(LABEL, "rb") as f:
        png = base64.b64encode(f.read()).decode()
    return {"is_kimligi": job_id, "png": png, "css_genislik": 384, "olcek": 100, "sol_bosluk": 0,
            "ust_bosluk": 0, "baski_yontemi": "escpos"}


AKTARILDI = '{"ok":true,"veri":{"durum":"aktarildi"}}'
ZATEN_ALINDI = '{"ok":true,"veri":{"durum":"zaten_alindi"}}'


class BrowserCases:
    """The cases every browser must pass; the subclass names the browser."""

    browser_class = None

    @classmethod
    def setUpClass(cls):
        if not hostlib.HOST or hostlib.ON_WINDOWS:
            raise unittest.SkipTest("needs the Linux host (LUMBEX_HOST_EXE)")
        cls.tmp = tempfile.TemporaryDirectory(prefix="lumbex-browser-")
        cls.orders = OrderServer()
        cls.printer = LoopbackPrinter(os.path.join(cls.tmp.name, "printed"))
        cls.printer.start()
        cls.browser = cls.browser_class(os.path.join(cls.tmp.name, "run"), cls.orders, cls.printer.address)
        cls.browser.start()
        try:
            # The first order proves the extension is loaded and talking to us.
            cls.orders.call("receive", timeout=60, timeout_ms=0)
        except BrowserError:
            pass
        except AssertionError as e:
            cls.browser.stop()
            raise AssertionError(f"{cls.browser.kind} did not load the test extension: {e}\n{cls.browser.log_text()}")

    @classmethod
    def tearDownClass(cls):
        cls.browser.stop()
        cls.printer.stop()
        cls.orders.close()
        cls.tmp.cleanup()

    def new_starts(self, before):
        return self.browser.starts()[len(before):]

    def assert_exits_by_itself(self, pid):
        elapsed = wait_gone(pid, 5)
        self.assertIsNotNone(elapsed, "the host still runs 5 s after its input closed")
        self.assertLess(elapsed, EXIT_LIMIT, f"the host took {elapsed:.2f} s to exit")

    def test_1_one_message_is_answered(self):
        before = self.browser.starts()
        reply = self.orders.call("send", message=message("ping", "m1"))
        self.assertEqual(without_timestamp(reply), plain("pong", "m1"))
        starts = self.new_starts(before)
        self.assertEqual(len(starts), 1)
        self.assertEqual(starts[0][1], self.browser.expected_arguments)
        self.assert_exits_by_itself(starts[0][0])

    def test_2_a_port_session_is_answered_in_order_by_one_process(self):
        before = self.browser.starts()
        self.orders.call("connect")
        for i in range(5):
            self.orders.call("post", message=message("echo", f"e{i}", data=f"yankı {i} ğüşiöç"))
        for i in range(5):
            reply = self.orders.call("receive")
            self.assertEqual(reply["_messageId"], f"e{i}")
            self.assertIn(f"yankı {i} ğüşiöç", reply["result"])
        starts = self.new_starts(before)
        self.assertEqual(len(starts), 1)
        self.orders.call("disconnect")
        self.assert_exits_by_itself(starts[0][0])

    def test_3_label_prints_as_when_sent_directly_and_once(self):
        request = label_request(f"tarayici-{self.browser.kind}")
        body = message("baski_png", "b1", data=json.dumps(request))
        # The same request straight to a host of our own, to another loopback printer.
        with LoopbackPrinter() as direct:
            env = hostlib.base_env(os.path.join(self.tmp.name, "direct"), LUMBEX_VIRTUAL_PRINTER=direct.address)
            run = hostlib.run_host(hostlib.frame(json.dumps(body)), env)
        self.assertEqual(json.loads(run.replies[0])["result"], AKTARILDI)
        jobs_before = len(self.printer.jobs)
        self.orders.call("connect")
        self.orders.call("post", message=body)
        self.assertEqual(self.orders.call("receive", timeout_ms=30000)["result"], AKTARILDI)
        self.orders.call("post", message=dict(body, _messageId="b2"))
        self.assertEqual(without_timestamp(self.orders.call("receive", timeout_ms=30000)), plain(ZATEN_ALINDI, "b2"))
        self.orders.call("disconnect")
        deadline = time.monotonic() + 5
        while len(self.printer.jobs) < jobs_before + 1 and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.printer.jobs[jobs_before:], direct.jobs)
        self.assertEqual(len(direct.jobs), 1)

    def test_4_bad_messages_are_answered_and_the_port_goes_on(self):
        self.orders.call("connect")
        bad = ["not an object", [1, 2], {"_messageId": "x1"}, message("no_such_action", "x2"), message("baski_png", "x3")]
        for body in bad:
            self.orders.call("post", message=body)
        replies = [without_timestamp(self.orders.call("receive")) for _ in bad]
        self.assertEqual(replies[:3], [plain("ERROR: Geçersiz mesaj", None)] * 3)
        self.assertEqual(replies[3], plain("Unknown action: no_such_action", "x2"))
        self.assertEqual(json.loads(replies[4]["result"]),
                         {"belirsiz": False, "hata": "Baskı verisi eksik.", "kod": "GECERSIZ_ISTEK", "ok": False})
        self.orders.call("post", message=message("ping", "x4"))
        self.assertEqual(without_timestamp(self.orders.call("receive")), plain("pong", "x4"))
        with self.assertRaises(BrowserError):
            self.orders.call("receive", timeout_ms=300)  # exactly one reply each: nothing more came
        self.orders.call("disconnect")

    def test_5_settings_are_read_and_changed_through_the_browser(self):
        reply = self.orders.call("send", message=message("config", "c1"))
        self.assertEqual(reply["_messageId"], "c1")
        settings = json.loads(reply["result"])
        self.assertEqual(settings["max_message_size"], 1048576)
        self.assertEqual(settings["selected_printer"]["port_adi"], self.printer.address)
        status = json.loads(self.orders.call("send", message=message("yonetim_durum", "c2"))["result"])
        self.assertTrue(status["ok"], status)
        change = {"revizyon": status["veri"]["revizyon"], "alanlar": {"debug_mode": True}}
        saved = json.loads(self.orders.call("send", message=message("yonetim_kaydet", "c3", json.dumps(change)))["result"])
        self.assertTrue(saved["ok"], saved)
        self.assertTrue(saved["veri"]["ayarlar"]["debug_mode"])
        reply = self.orders.call("send", message=message("config", "c4"))
        self.assertTrue(json.loads(reply["result"])["debug_mode"])

    def test_9_closing_the_browser_with_a_port_open_ends_the_host(self):
        before = self.browser.starts()
        self.orders.call("connect")
        self.orders.call("post", message=message("ping", "z1"))
        self.assertEqual(self.orders.call("receive")["result"], "pong")
        (pid, _), = self.new_starts(before)
        self.browser.process.send_signal(signal.SIGTERM)
        self.browser.process.wait(20)
        self.assert_exits_by_itself(pid)


class ChromiumTest(BrowserCases, unittest.TestCase):
    browser_class = Chromium


class FirefoxTest(BrowserCases, unittest.TestCase):
    browser_class = Firefox


if __name__ == "__main__":
    hostlib.main()
