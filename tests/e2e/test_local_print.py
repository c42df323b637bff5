"""End-to-end: the printer test pages (yetenek_testi) through the built host to the loopback
virtual printer and to a simulated Windows printer, byte for byte."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import hostlib  # noqa: E402
from loopback_printer import LoopbackPrinter  # noqa: E402

AKTARILDI = '{"ok":true,"veri":{"durum":"aktarildi"}}'
PAGES = ["bilgi", "serit", "turkce_font", "turkce"]


def failure(kod, hata, belirsiz=False):
    return json.dumps({"belirsiz": belirsiz, "hata": hata, "kod": kod, "ok": False}, ensure_ascii=False,
                      separators=(",", ":"))


def reply(result, message_id):
    return json.dumps({"result": result, "timestamp": "T", "echo": None, "system": None, "_messageId": message_id},
                      ensure_ascii=False, separators=(",", ":")).replace('"T"', "T")


def yetenek_testi(data, message_id):
    request = {"action": "yetenek_testi", "_messageId": message_id}
    if data is not None:
        request["data"] = data
    return json.dumps(request)


def page(name):
    return hostlib.fixture_escpos("test-page-" + name)


POS = {"isim": "POS-58 Yazıcı", "surucu_adi": "POS-58", "port_adi": "USB001", "varsayilan_mi": True,
       "durum": "Ready", "baglanti_turu": "USB", "bluetooth_kimligi": None}


class TestPagesOnTheVirtualPrinter(hostlib.HostTest):
    def env(self, printer):
        return hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=printer.address)

    def write_on_baski(self, entries):
        os.makedirs(self.config_dir, exist_ok=True)
        with open(os.path.join(self.config_dir, "on_baski.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f)

    def read_on_baski(self):
        with open(os.path.join(self.config_dir, "on_baski.json"), encoding="utf-8") as f:
            return json.load(f)

    def test_each_page_reaches_the_printer_byte_for_byte(self):
        with LoopbackPrinter() as printer:
            run = self.run_frames(*[yetenek_testi(json.dumps({"tur": name}), str(i)) for i, name in enumerate(PAGES)],
                                  env=self.env(printer))
        self.assertReplies(run, [reply(AKTARILDI, str(i)) for i in range(len(PAGES))])
        self.assertEqual([len(job) for job in printer.jobs], [12, 416, 387, 335])
        self.assertEqual(printer.jobs, [page(name) for name in PAGES])

    def test_a_page_sent_twice_prints_twice_and_other_keys_are_ignored(self):
        data = json.dumps({"tur": "bilgi", "kopya": 2})
        with LoopbackPrinter() as printer:
            run = self.run_frames(yetenek_testi(data, "1"), yetenek_testi(data, "2"), env=self.env(printer))
        self.assertReplies(run, [reply(AKTARILDI, "1"), reply(AKTARILDI, "2")])
        self.assertEqual(printer.jobs, [page("bilgi"), page("bilgi")])

    def test_a_printed_page_clears_the_virtual_printers_header_printed_ahead(self):
        self.write_on_baski({"sanal": {"satir": 72, "imza": "abc"}, "POS-58": {"satir": 5, "imza": "x"}})
        with LoopbackPrinter() as printer:
            run = self.run_frames(yetenek_testi('{"tur":"turkce"}', "1"), env=self.env(printer))
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        self.assertEqual(self.read_on_baski(), {"POS-58": {"satir": 5, "imza": "x"}})

    def test_a_wrong_page_name_sends_nothing_and_leaves_the_settings_folder_alone(self):
        refused = failure("GECERSIZ_ISTEK", "Test türü geçersiz.")
        self.write_on_baski({"sanal": {"satir": 72, "imza": "abc"}})
        with LoopbackPrinter() as printer:
            self.run_frames(json.dumps({"action": "ping"}), env=self.env(printer))
            before = folder_state(self.config_dir)
            names = [None, "serit", '{"tur":5}', '{"tur":"SERIT"}', "{}", '["serit"]', '{"tur":"serit "}', '{"tur":null}']
            run = self.run_frames(*[yetenek_testi(data, str(i)) for i, data in enumerate(names)],
                                  env=self.env(printer))
        self.assertReplies(run, [reply(refused, str(i)) for i in range(len(names))])
        self.assertEqual(printer.connections, 0)
        self.assertEqual(folder_state(self.config_dir), before)

    def test_without_any_printer_the_page_is_refused_and_nothing_is_cleared(self):
        self.write_on_baski({"sanal": {"satir": 72, "imza": "abc"}})
        run = self.run_frames(yetenek_testi('{"tur":"bilgi"}', "1"))
        self.assertReplies(run, [reply(failure("YAZICI_SECILMEDI", "Termal yazıcı seçilmedi."), "1")])
        self.assertEqual(self.read_on_baski(), {"sanal": {"satir": 72, "imza": "abc"}})


def folder_state(path):
    """Every file of the folder with its bytes and modification time."""
    state = {}
    for name in sorted(os.listdir(path)):
        full = os.path.join(path, name)
        with open(full, "rb") as f:
            state[name] = (f.read(), os.stat(full).st_mtime_ns)
    return state


class TestPagesOnAWindowsPrinter(hostlib.HostTest):
    def setUp(self):
        super().setUp()
        if hostlib.ON_WINDOWS:
            self.skipTest("the scripted spooler is the Linux build's stand-in")
        self.sim = os.path.join(self.dir, "sim")
        os.makedirs(self.sim)
        spooler = {"default_printer": "POS-58 Yazıcı", "printers": [
            {"name": "POS-58 Yazıcı", "driver": "POS-58", "port": "USB001", "status": 0, "jobs": 0,
             "dpi_x": 203, "dpi_y": 203, "horzres": 384, "accept_per_write": 100}]}
        with open(os.path.join(self.sim, "spooler.json"), "w", encoding="utf-8") as f:
            json.dump(spooler, f, ensure_ascii=False)
        self.write_legacy(hostlib.legacy_settings(selected_printer=POS))

    def test_a_page_is_one_raw_document(self):
        run = self.run_frames(yetenek_testi('{"tur":"serit"}', "1"),
                              env=hostlib.base_env(self.config_dir, LUMBEX_SIM_DIR=self.sim))
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        with open(os.path.join(self.sim, "out", "raw-0001.bin"), "rb") as f:
            self.assertEqual(f.read(), page("serit"))
        with open(os.path.join(self.sim, "out", "raw-0001.json"), encoding="utf-8") as f:
            record = json.load(f)
        self.assertEqual((record["printer"], record["document"], record["datatype"], record["state"]),
                         ("POS-58 Yazıcı", "Lumbex Deroro", "RAW", "ended"))


if __name__ == "__main__":
    hostlib.main()
