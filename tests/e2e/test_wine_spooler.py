"""End-to-end under Wine: a label through the Windows build's real spooler calls (Wine's
winspool) to a private CUPS server whose raw queue sends it to a loopback listener, which
must receive exactly the label's ESC/POS bytes. Runs only for the Windows build, and only
where cupsd and lpadmin are installed."""
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import hostlib  # noqa: E402
from loopback_printer import LoopbackPrinter  # noqa: E402
from test_label_print import AKTARILDI, LABEL_RASTER, baski_png, label_request, reply  # noqa: E402
from test_qr_print import ABC_JOB, FOOTER, TITLE  # noqa: E402

CUPSD = shutil.which("cupsd") or ("/usr/sbin/cupsd" if os.path.exists("/usr/sbin/cupsd") else None)
LPADMIN = shutil.which("lpadmin")
QUEUE = "lumbex_test"

CUPSD_CONF = """Listen {socket}
LogLevel warn
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
"""

CUPS_FILES_CONF = """ServerRoot {root}/etc
RequestRoot {root}/spool
CacheDir {root}/cache
StateDir {root}/state
TempDir {root}/tmp
ErrorLog {root}/log/error_log
AccessLog {root}/log/access_log
PageLog {root}/log/page_log
"""


class WineSpoolerToCups(hostlib.HostTest):
    def setUp(self):
        super().setUp()
        if not hostlib.ON_WINDOWS:
            self.skipTest("Wine's spooler serves only the Windows build")
        if not CUPSD or not LPADMIN:
            self.skipTest("cupsd and lpadmin are not installed")
        root = os.path.join(self.dir, "cups")
        for sub in ("etc", "spool", "cache", "state", "tmp", "log"):
            os.makedirs(os.path.join(root, sub))
            os.chmod(os.path.join(root, sub), 0o777)
        os.chmod(self.dir, 0o755)
        os.chmod(root, 0o755)
        self.socket = os.path.join(root, "cups.sock")
        with open(os.path.join(root, "etc", "cupsd.conf"), "w") as f:
            f.write(CUPSD_CONF.format(socket=self.socket))
        with open(os.path.join(root, "etc", "cups-files.conf"), "w") as f:
            f.write(CUPS_FILES_CONF.format(root=root))
        self.cupsd = subprocess.Popen(
            [CUPSD, "-f", "-c", os.path.join(root, "etc", "cupsd.conf"), "-s",
             os.path.join(root, "etc", "cups-files.conf")], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_cupsd)
        for _ in range(100):
            if os.path.exists(self.socket):
                break
            time.sleep(0.05)
        self.printer = LoopbackPrinter(preview=False).start()
        self.addCleanup(self.printer.stop)
        self.cups_env = dict(os.environ, CUPS_SERVER=self.socket)
        subprocess.run([LPADMIN, "-p", QUEUE, "-E", "-v", f"socket://127.0.0.1:{self.printer.port}", "-m", "raw"],
                       env=self.cups_env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop_cupsd(self):
        subprocess.run([LPADMIN, "-x", QUEUE], env=self.cups_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        # One more start lets Wine drop the queue from its own printer list.
        self.run_frames(json.dumps({"action": "list_printers"}), env=self.env())
        self.cupsd.terminate()
        self.cupsd.wait(timeout=30)

    def env(self):
        return hostlib.base_env(self.config_dir, CUPS_SERVER=self.socket)

    def test_raw_document_reaches_the_queue_byte_for_byte(self):
        printer = {"isim": QUEUE, "surucu_adi": QUEUE, "port_adi": f"CUPS:{QUEUE}", "varsayilan_mi": True,
                   "durum": "Ready", "baglanti_turu": "USB", "bluetooth_kimligi": None}
        self.write_legacy(hostlib.legacy_settings(selected_printer=printer))
        run = self.run_frames(json.dumps({"action": "list_printers", "_messageId": "1"}),
                              baski_png(label_request("wine-raw-1", baski_yontemi="escpos", hedef_yazici=printer), "2"),
                              env=self.env())
        self.assertEqual(len(run.replies), 2, run.stderr)
        listed = json.loads(json.loads(run.replies[0])["result"])
        self.assertIn(QUEUE, [p["isim"] for p in listed])
        self.assertEqual(hostlib.mask(run.replies[1]).decode(), reply(AKTARILDI, "2"))
        for _ in range(300):
            if self.printer.jobs:
                break
            time.sleep(0.1)
        self.assertEqual(self.printer.jobs, [LABEL_RASTER])

    def test_qr_job_and_two_qr_label_reach_the_queue_byte_for_byte(self):
        printer = {"isim": QUEUE, "surucu_adi": QUEUE, "port_adi": f"CUPS:{QUEUE}", "varsayilan_mi": True,
                   "durum": "Ready", "baglanti_turu": "USB", "bluetooth_kimligi": None}
        self.write_legacy(hostlib.legacy_settings(selected_printer=printer))
        run = self.run_frames(json.dumps({"action": "print_qr", "data": "ABC", "_messageId": "1"}),
                              json.dumps({"action": "print_layout_with_qr", "data": "{}", "_messageId": "2"}),
                              env=self.env())
        self.assertEqual(len(run.replies), 2, run.stderr)
        self.assertEqual(json.loads(run.replies[0])["result"], f"QR kod başarıyla yazdırıldı: ABC (USB yazıcı: {QUEUE})")
        self.assertEqual(json.loads(run.replies[1])["result"],
                         f"Layout ile QR kod başarıyla yazdırıldı: Test QR Sol | Test QR Sağ (USB yazıcı: {QUEUE})")
        for _ in range(300):
            if len(self.printer.jobs) == 2:
                break
            time.sleep(0.1)
        self.assertEqual(len(self.printer.jobs), 2)
        self.assertEqual(self.printer.jobs[0], ABC_JOB)
        self.assertTrue(self.printer.jobs[1].startswith(TITLE))
        self.assertTrue(self.printer.jobs[1].endswith(b"\x1b\x4a\x10" + FOOTER))


if __name__ == "__main__":
    hostlib.main()
