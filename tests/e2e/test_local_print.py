"""End-to-end: local text-and-QR labels (baski_yerel) and the printer test pages (yetenek_testi)
through the built host to the loopback virtual printer and to a simulated Windows printer, byte
for byte."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import hostlib  # noqa: E402
from loopback_printer import LoopbackPrinter  # noqa: E402

AKTARILDI = '{"ok":true,"veri":{"durum":"aktarildi"}}'
ZATEN_ALINDI = '{"ok":true,"veri":{"durum":"zaten_alindi"}}'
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


def baski_yerel(request, message_id):
    message = {"action": "baski_yerel", "_messageId": message_id}
    if request is not None:
        message["data"] = request if isinstance(request, str) else json.dumps(request, ensure_ascii=False)
    return json.dumps(message, ensure_ascii=False)


QR_ABC = {"tur": "qr", "veri": "ABC", "modul": 4}

# One QR code "ABC" with every default: 65 bytes.
QR_ABC_LABEL = hostlib.escpos("""
1B 40 1D 57 80 01 1B 20 00 | 1B 61 01
1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |
  1D 28 6B 06 00 31 50 30 41 42 43 | 1D 28 6B 03 00 31 51 30
1B 61 00 | 1B 33 50 0A | 1B 32
""")

# A receipt in Windows-1254 (table 48): a centred wide line in font B with a bold run, the QR
# code, a left line in font A; 10 mm + 20 mm of paper and the cut.
RECEIPT = ["rx:2024-0001", [
    ["metin", "B", "orta", 2, None, [["Eczane ", True], ["Çağ"]]],
    ["qr", "RX-2024-0001", 6],
    {"hiza": "sol", "tur": "metin", "font": "A", "parcalar": [{"metin": "İlaç: şurup ığdır", "kalin": False}]},
], 10, 20, True, None, 48, "windows1254"]
RECEIPT_LABEL = hostlib.escpos("""
1B 40 1D 57 80 01 1B 20 00 | 1C 2E 1B 74 30
1B 61 01 | 1B 4D 01 | 1D 21 10 | 1B 45 01 "Eczane " | 1B 45 00 C7 61 F0 | 1B 45 00 0A 1D 21 00
1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 06 | 1D 28 6B 03 00 31 45 31 |
  1D 28 6B 0F 00 31 50 30 "RX-2024-0001" | 1D 28 6B 03 00 31 51 30
1B 61 00 | 1B 4D 00 | 1D 21 00 | 1B 45 00 DD "la" E7 ": " FE "urup " FD F0 "d" FD "r" | 1B 45 00 0A 1D 21 00
1B 61 00 | 1B 33 F0 0A | 1B 32 | 1D 56 01
""")


class LocalLabelsOnTheVirtualPrinter(hostlib.HostTest):
    def env(self, printer):
        return hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=printer.address)

    def test_labels_reach_the_printer_byte_for_byte(self):
        with LoopbackPrinter() as printer:
            run = self.run_frames(baski_yerel({"is_kimligi": "yerel-1", "ogeler": [QR_ABC]}, "1"),
                                  baski_yerel(RECEIPT, "2"), env=self.env(printer))
        self.assertReplies(run, [reply(AKTARILDI, "1"), reply(AKTARILDI, "2")])
        self.assertEqual(len(QR_ABC_LABEL), 65)
        self.assertEqual(printer.jobs, [QR_ABC_LABEL, RECEIPT_LABEL])

    def test_a_repeat_is_answered_without_a_connection_and_other_content_is_refused(self):
        first = {"is_kimligi": "yerel-7", "ogeler": [QR_ABC]}
        # The same values written otherwise: array form, a default spelled out.
        same = ["yerel-7", [["qr", "ABC", 4]], 0, 10.0]
        changed = {"is_kimligi": "yerel-7", "ogeler": [QR_ABC], "kagidi_kes": True}
        with LoopbackPrinter() as printer:
            run = self.run_frames(baski_yerel(first, "1"), baski_yerel(same, "2"), baski_yerel(changed, "3"),
                                  env=self.env(printer))
        self.assertReplies(run, [
            reply(AKTARILDI, "1"), reply(ZATEN_ALINDI, "2"),
            reply(failure("AYNI_KIMLIK", "Aynı iş kimliği farklı içerikle geldi."), "3")])
        self.assertEqual(printer.connections, 1)
        self.assertEqual(printer.jobs, [QR_ABC_LABEL])

    def test_refusals_send_nothing(self):
        good_line = {"tur": "metin", "font": "A", "hiza": "sol", "parcalar": [{"metin": "iyi"}]}
        bad_line = {"tur": "metin", "font": "A", "hiza": "sag", "parcalar": [{"metin": "kötü"}]}
        elsewhere = {"isim": "Başka", "surucu_adi": "", "port_adi": None, "varsayilan_mi": False, "durum": "",
                     "baglanti_turu": "USB", "bluetooth_kimligi": None}
        cases = [
            (None, failure("GECERSIZ_ISTEK", "Baskı verisi geçersiz.")),
            ('{"is_kimligi":"a","ogeler":[]} x', failure("GECERSIZ_ISTEK", "Baskı verisi geçersiz.")),
            ({"is_kimligi": "a_b", "ogeler": [QR_ABC]}, failure("GECERSIZ_ISTEK", "İş kimliği geçersiz.")),
            ({"is_kimligi": "a", "ogeler": [QR_ABC], "alt_ilerletme_mm": 20.5},
             failure("GECERSIZ_ISTEK", "Alt boşluk veya kesme payı geçersiz.")),
            ({"is_kimligi": "a", "ogeler": []}, failure("GECERSIZ_ISTEK", "Satır sayısı geçersiz.")),
            ({"is_kimligi": "a", "ogeler": [QR_ABC, good_line, bad_line]}, failure("GECERSIZ_ISTEK", "Satır geçersiz.")),
            ({"is_kimligi": "a", "ogeler": [QR_ABC, bad_line], "hedef_yazici": elsewhere},
             failure("GECERSIZ_ISTEK", "Satır geçersiz.")),
            ({"is_kimligi": "a", "ogeler": [QR_ABC], "hedef_yazici": elsewhere},
             failure("YAZICI_DEGISTI", "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi.")),
        ]
        with LoopbackPrinter() as printer:
            run = self.run_frames(*[baski_yerel(data, str(i)) for i, (data, _) in enumerate(cases)],
                                  env=self.env(printer))
        self.assertReplies(run, [reply(answer, str(i)) for i, (_, answer) in enumerate(cases)])
        self.assertEqual(printer.connections, 0)

    def test_a_printed_label_clears_the_header_printed_ahead(self):
        os.makedirs(self.config_dir, exist_ok=True)
        path = os.path.join(self.config_dir, "on_baski.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"sanal": {"satir": 72, "imza": "abc"}}, f)
        with LoopbackPrinter() as printer:
            run = self.run_frames(baski_yerel(["on-1", [QR_ABC]], "1"), env=self.env(printer))
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        with open(path, encoding="utf-8") as f:
            self.assertEqual(json.load(f), {})

    def test_a_job_that_did_not_start_is_forgotten_and_prints_when_sent_again(self):
        closed = LoopbackPrinter()
        address = closed.address
        closed.stop()
        request = ["tekrar-1", [QR_ABC]]
        run = self.run_frames(baski_yerel(request, "1"),
                              env=hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=address))
        result = json.loads(json.loads(run.replies[0])["result"])
        self.assertEqual((result["kod"], result["belirsiz"]), ("BASKI_BASLAMADI", False))
        self.assertFalse(os.path.exists(os.path.join(self.config_dir, "on_baski.json")))
        with LoopbackPrinter() as printer:
            run = self.run_frames(baski_yerel(request, "2"), baski_yerel(request, "3"), env=self.env(printer))
        self.assertReplies(run, [reply(AKTARILDI, "2"), reply(ZATEN_ALINDI, "3")])
        self.assertEqual(printer.jobs, [QR_ABC_LABEL])


class LabelsAndPagesOnAWindowsPrinter(hostlib.HostTest):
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

    def test_a_local_label_is_one_raw_document(self):
        run = self.run_frames(baski_yerel({"is_kimligi": "raw-1", "ogeler": [QR_ABC], "hedef_yazici": POS}, "1"),
                              env=hostlib.base_env(self.config_dir, LUMBEX_SIM_DIR=self.sim))
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        with open(os.path.join(self.sim, "out", "raw-0001.bin"), "rb") as f:
            self.assertEqual(f.read(), QR_ABC_LABEL)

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


class LabelsAndPagesOnABluetoothPrinter(hostlib.HostTest):
    def test_a_label_and_a_page_are_written_to_the_printer(self):
        if hostlib.ON_WINDOWS:
            self.skipTest("the simulated Bluetooth stack is the Linux build's stand-in")
        sim = os.path.join(self.dir, "sim")
        os.makedirs(sim)
        with open(os.path.join(sim, "ble.json"), "w", encoding="utf-8") as f:
            json.dump({"devices": [{"address": "66:55:44:33:22:11", "name": "BTYaz P58", "advertise_after_ms": 100,
                                    "services": [{"uuid": "18f0", "characteristics": [
                                        {"uuid": "2af1", "properties": 8}]}]}]}, f)
        selected = {"isim": "BTYaz P58", "surucu_adi": "Bluetooth", "port_adi": None, "varsayilan_mi": False,
                    "durum": "Available", "baglanti_turu": "Bluetooth", "bluetooth_kimligi": "66:55:44:33:22:11"}
        self.write_legacy(hostlib.legacy_settings(selected_printer=selected))
        run = self.run_frames(baski_yerel({"is_kimligi": "bt-1", "ogeler": [QR_ABC], "hedef_yazici": selected}, "1"),
                              yetenek_testi('{"tur":"bilgi"}', "2"),
                              env=hostlib.base_env(self.config_dir, LUMBEX_SIM_DIR=sim))
        self.assertReplies(run, [reply(AKTARILDI, "1"), reply(AKTARILDI, "2")])
        status_request = b"\x10\x04\x01"
        with open(os.path.join(sim, "ble", "66-55-44-33-22-11.bin"), "rb") as f:
            self.assertEqual(f.read(), QR_ABC_LABEL + status_request + page("bilgi") + status_request)


if __name__ == "__main__":
    hostlib.main()
