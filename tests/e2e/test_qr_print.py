"""End-to-end: print_qr and print_layout_with_qr through the built host to the loopback virtual
printer (symbols read back from its preview with zbarimg), to simulated Windows printers and to
a simulated Bluetooth LE printer, and the virtual printer's own replies."""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import hostlib  # noqa: E402
from loopback_printer import LoopbackPrinter  # noqa: E402
from qr_readback import ZBARIMG, decode_symbol  # noqa: E402

# print_qr of ABC with size 4 and alignment 1: 71 bytes.
ABC_JOB = (b"\x1b\x40\x0a" + b"\x1b\x61\x01" + b"\x1d\x28\x6b\x04\x00\x31\x41\x32\x00"
           + b"\x1d\x28\x6b\x03\x00\x31\x43\x04" + b"\x1d\x28\x6b\x03\x00\x31\x45\x30"
           + b"\x1d\x28\x6b\x06\x00\x31\x50\x30ABC" + b"\x1d\x28\x6b\x03\x00\x31\x51\x30"
           + b"\x0a\x0a\x0a" + b"QR Data: ABC\x0a" + b"\x0a\x0a" + b"\x1d\x56\x01")

TITLE = b"\x1b\x40\x1b\x74\x5b\x1b\x61\x01\x1b\x45\x01\x1d\x21\x00LUMBEX\x0a"
FOOTER = b"\x1b\x40\x1b\x74\x5b\x1b\x61\x01\x1d\x21\x00Tel: 0555 555 55 55\x0a"
VIRTUAL_ENDING = b"\x1b\x64\x03\x1d\x56\x01"

DEFAULT_LAYOUT = {"ust_baslik": "LUMBEX", "orta_ust": "Hasta Adı", "orta_alt": "TC Kimlik",
                  "qr_data_sol": "Test QR Sol", "qr_data_sag": "Test QR Sağ", "alt_telefon": "Tel: 0555 555 55 55"}

POS = {"isim": "POS-58 Yazıcı", "surucu_adi": "POS-58", "port_adi": "USB001", "varsayilan_mi": True,
       "durum": "Ready", "baglanti_turu": "USB", "bluetooth_kimligi": None}


def request(action, data=None, message_id=None):
    body = {"action": action}
    if data is not None:
        body["data"] = data
    if message_id is not None:
        body["_messageId"] = message_id
    return json.dumps(body, ensure_ascii=False)


def reply(result, message_id=None, echo=None):
    return json.dumps({"result": result, "timestamp": "T", "echo": echo, "system": None, "_messageId": message_id},
                      ensure_ascii=False, separators=(",", ":")).replace('"T"', "T")


def layout(**changes):
    fields = dict(DEFAULT_LAYOUT)
    fields.update(changes)
    return json.dumps(fields, ensure_ascii=False)


def sent(count):
    return f"Sanal yazıcıya gönderildi: {count} bayt (fiziksel baskı doğrulanmadı)"


class VirtualPrinterActions(hostlib.HostTest):
    def run_with(self, printer, *bodies):
        return self.run_frames(*bodies, env=hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=printer.address))

    def test_lists_and_config(self):
        with LoopbackPrinter() as printer:
            run = self.run_with(printer, request("list_printers", message_id="1"),
                                request("list_all_printers", "x", "2"), request("list_bluetooth_printers", None, "3"),
                                request("config", "show", "4"), request("config", None, "5"),
                                request("config", "reload", "6"), request("config", "test_file_access", "7"),
                                request("ping", None, "8"))
        record = ('[{"isim":"Sanal ESC/POS (384 nokta)","surucu_adi":"Marnidex / TCP","port_adi":"127.0.0.1:'
                  + str(printer.port) + '","varsayilan_mi":true,"durum":"Sanal test hedefi","baglanti_turu":"Network",'
                  '"bluetooth_kimligi":null}]')
        self.assertEqual([hostlib.mask(r).decode() for r in run.replies[:3]],
                         [reply(record, "1"), reply(record, "2"), reply("[]", "3")])
        settings = json.loads(json.loads(run.replies[3])["result"])
        self.assertEqual(list(settings), ["debug_mode", "max_message_size", "timeout_seconds", "allowed_origins",
                                          "custom_commands", "app_version", "selected_printer", "printer_settings",
                                          "bluetooth_settings"])
        self.assertEqual(settings["selected_printer"], json.loads(record)[0])
        self.assertFalse(settings["debug_mode"])
        compact = json.loads(run.replies[3])["result"]
        self.assertEqual(compact, json.dumps(settings, ensure_ascii=False, separators=(",", ":")))
        self.assertEqual(json.loads(run.replies[4])["result"], compact)
        self.assertEqual(json.loads(run.replies[5])["result"], compact)
        # Other config data goes on to the basic handler, as does ping.
        self.assertNotEqual(json.loads(run.replies[6])["result"], compact)
        self.assertEqual(json.loads(run.replies[7])["result"], "pong")
        self.assertEqual(printer.jobs, [])

    def test_print_qr_sends_the_job(self):
        with LoopbackPrinter() as printer:
            run = self.run_with(printer, request("print_qr", "ABC", "1"), request("print_qr", " ABC ", "2"),
                                request("print_qr", json.dumps({"data": "ABC", "size": 300, "alignment": 48}), "3"))
        self.assertReplies(run, [reply(sent(71), "1"), reply(sent(75), "2"), reply(sent(71), "3")])
        self.assertEqual(printer.jobs[0], ABC_JOB)
        self.assertEqual(printer.jobs[1], ABC_JOB.replace(b"\x06\x00\x31\x50\x30ABC", b"\x08\x00\x31\x50\x30 ABC ")
                         .replace(b"QR Data: ABC", b"QR Data:  ABC "))
        self.assertEqual(printer.jobs[2], ABC_JOB.replace(b"\x1b\x61\x01", b"\x1b\x61\x30")
                         .replace(b"\x31\x43\x04", b"\x31\x43\x08"))

    def test_print_qr_refusals_send_nothing(self):
        too_long = "a" * 65533
        with LoopbackPrinter() as printer:
            run = self.run_with(printer, request("print_qr", None, "1"), request("print_qr", " \t\n ", "2"),
                                request("print_qr", json.dumps({"data": "  "}), "3"), request("print_qr", too_long, "4"))
        self.assertReplies(run, [reply("ERROR: QR verisi eksik", "1"), reply("ERROR: QR verisi boş", "2"),
                                 reply("ERROR: QR verisi boş", "3"), reply("ERROR: QR verisi çok uzun.", "4")])
        self.assertEqual(printer.connections, 0)
        # The longest content that fits the store command is sent whole.
        fits = "a" * 65532
        with LoopbackPrinter() as printer:
            run = self.run_with(printer, request("print_qr", fits, "5"))
        self.assertReplies(run, [reply(sent(len(ABC_JOB) - 6 + 2 * 65532), "5")])
        self.assertEqual(printer.jobs[0][31:39], b"\x1d\x28\x6b\xff\xff\x31\x50\x30")

    def test_print_layout_with_qr_sends_the_label_and_its_ending(self):
        with LoopbackPrinter(os.path.join(self.dir, "out")) as printer:
            run = self.run_with(printer, request("print_layout_with_qr", layout(), "1"))
        self.assertEqual(len(printer.jobs), 1)
        job = printer.jobs[0]
        self.assertReplies(run, [reply(sent(len(job)), "1")])
        self.assertTrue(job.startswith(TITLE))
        fourth_band_end = b"\x1b\x4a\x10" + FOOTER + VIRTUAL_ENDING
        self.assertTrue(job.endswith(fourth_band_end))
        band = job[-len(fourth_band_end) - 440:-len(fourth_band_end)]
        self.assertEqual(band[:8], b"\x1d\x76\x30\x00\x30\x00\x09\x00")
        if ZBARIMG:
            preview = os.path.join(self.dir, "out", "job-0001.png")
            self.assertEqual(decode_symbol(preview, self.dir, 0, 115), b"Test QR Sol")
            self.assertEqual(decode_symbol(preview, self.dir, 264, 384), "Test QR Sağ".encode())

    def test_symbols_read_back_in_every_mode_and_size(self):
        if not ZBARIMG:
            self.skipTest("zbarimg is not installed")
        cases = [
            ("0123456789", "HTTP://LUMBEX.EXAMPLE/R-42 $%*+./:"),   # numeric, alphanumeric
            ("Reçete: Öğüt Şahin İçin", "a" * 50),                   # bytes (UTF-8), version 4 at 3 dots
            ("b" * 70, "c" * 300),                                   # version 5 at 2 dots, about 11 at 1 dot
            ("12345678901234567890" * 20, "d" * 500),                # numeric version 9, bytes version 18
        ]
        bodies = [request("print_layout_with_qr", layout(qr_data_sol=left, qr_data_sag=right), str(i))
                  for i, (left, right) in enumerate(cases)]
        with LoopbackPrinter(os.path.join(self.dir, "out")) as printer:
            run = self.run_with(printer, *bodies)
        self.assertEqual(len(printer.jobs), len(cases), run.replies)
        for i, (left, right) in enumerate(cases):
            preview = os.path.join(self.dir, "out", f"job-{i + 1:04d}.png")
            self.assertEqual(decode_symbol(preview, self.dir, 0, 115), left.encode(), i)
            self.assertEqual(decode_symbol(preview, self.dir, 264, 384), right.encode(), i)

    def test_print_layout_with_qr_refusals(self):
        only_title = json.dumps({"ust_baslik": "a"})
        with LoopbackPrinter() as printer:
            run = self.run_with(
                printer, request("print_layout_with_qr", None, "1"),
                request("print_layout_with_qr", only_title, "2"),
                request("print_layout_with_qr", layout(qr_data_sag="  "), "3"),
                request("print_layout_with_qr", layout(qr_data_sol="x" * 2332), "4"),
                request("print_layout_with_qr", layout(qr_data_sag="x" * 700), "5"),
                request("print_layout_with_qr", "12345", "6"))
        self.assertReplies(run, [
            reply("ERROR: Etiket verisi eksik", "1"),
            reply("ERROR: missing field `orta_ust` at line 1 column 19", "2"),
            reply("ERROR: İki QR düzeninde iki kod da gerekli", "3"),
            reply("ERROR: data too long", "4"),
            reply("ERROR: QR kodu etikete sığmıyor", "5"),
            reply("ERROR: invalid type: integer `12345`, expected struct LayoutParameters at line 1 column 5", "6"),
        ])
        self.assertEqual(printer.connections, 0)

    def test_printer_not_listening(self):
        closed = LoopbackPrinter()
        address = closed.address
        closed.stop()
        env = hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=address)
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_layout_with_qr", layout(), "2"), env=env)
        self.assertEqual(len(run.replies), 2)
        for r in run.replies:
            result = json.loads(r)["result"]
            self.assertTrue(result.startswith("ERROR: Sanal yazıcıya bağlanılamadı: "), result)
            self.assertNotIn("belirsiz", result)


class WindowsPrinterQr(hostlib.SimulatedPrinterTest):
    selected_printer = POS

    def setUp(self):
        super().setUp()
        self.write_spooler({})

    def write_spooler(self, faults):
        spooler = {"default_printer": "POS-58 Yazıcı", "printers": [
            {"name": "POS-58 Yazıcı", "driver": "POS-58", "port": "USB001", "status": 0, "jobs": 0,
             "dpi_x": 203, "dpi_y": 203, "horzres": 384, "fail": faults}]}
        self.write_spooler_json(spooler)

    def test_print_qr_is_one_raw_document(self):
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_qr", None, "2"), env=self.env())
        self.assertReplies(run, [
            reply("QR kod başarıyla yazdırıldı: ABC (USB yazıcı: POS-58 Yazıcı)", "1", "ABC"),
            reply("Error: QR data is required", "2")])
        self.assertEqual(self.out("raw-0001.bin"), ABC_JOB)
        record = json.loads(self.out("raw-0001.json"))
        self.assertEqual((record["printer"], record["document"], record["datatype"]),
                         ("POS-58 Yazıcı", "Lumbex Deroro", "RAW"))
        self.assertIn("🖨️ USB yazıcıya QR kod gönderiliyor: ABC -> POS-58 Yazıcı\n🔍 ESC/POS komut boyutu: 71 byte\n"
                      "✅ QR kod yazıcıya başarıyla gönderildi\n", run.stderr.decode())

    def test_print_qr_hides_no_printer_command_in_its_text_and_refuses_too_long_content(self):
        content = "Ad\x1dV\x00\x1bp\x00\x7fSoyad"
        run = self.run_frames(request("print_qr", content, "1"), request("print_qr", "a" * 65533, "2"),
                              env=self.env())
        self.assertReplies(run, [
            reply(f"QR kod başarıyla yazdırıldı: {content} (USB yazıcı: POS-58 Yazıcı)", "1", content),
            reply("QR verisi çok uzun.", "2")])
        job = self.out("raw-0001.bin")
        self.assertIn(b"\x1d\x28\x6b\x11\x00\x31\x50\x30" + content.encode(), job)
        self.assertIn(b"QR Data: Ad?V??p??Soyad\x0a\x0a\x0a\x1d\x56\x01", job)
        self.assertFalse(os.path.exists(os.path.join(self.sim, "out", "raw-0002.json")))

    def test_print_layout_with_qr_is_one_raw_document_of_the_label(self):
        run = self.run_frames(request("print_layout_with_qr", "{}", "1"), env=self.env())
        self.assertReplies(run, [reply(
            "Layout ile QR kod başarıyla yazdırıldı: Test QR Sol | Test QR Sağ (USB yazıcı: POS-58 Yazıcı)", "1",
            "Test QR Sol")])
        label = self.out("raw-0001.bin")
        self.assertTrue(label.startswith(TITLE))
        self.assertTrue(label.endswith(b"\x1b\x4a\x10" + FOOTER))
        self.assertIn("📄 Layout ile QR yazdırma: Test QR Sol | Test QR Sağ -> POS-58 Yazıcı\n", run.stderr.decode())

    def test_print_layout_with_qr_text_that_is_not_an_object_is_the_left_code(self):
        # A control byte in the title becomes '?'; a render error sends nothing.
        run = self.run_frames(request("print_layout_with_qr", "12345", "1"),
                              request("print_layout_with_qr", json.dumps({"ust_baslik": "A\x1bi"}), "2"),
                              request("print_layout_with_qr", "x" * 2332, "3"),
                              request("print_layout_with_qr", None, "4"), env=self.env())
        self.assertReplies(run, [
            reply("Layout ile QR kod başarıyla yazdırıldı: 12345 | Test QR Sağ (USB yazıcı: POS-58 Yazıcı)", "1",
                  "12345"),
            reply("Layout ile QR kod başarıyla yazdırıldı: Test QR Sol | Test QR Sağ (USB yazıcı: POS-58 Yazıcı)", "2",
                  "Test QR Sol"),
            reply("Layout render hatası: data too long", "3", "x" * 2332),
            reply("Error: Layout data is required", "4")])
        self.assertTrue(self.out("raw-0002.bin").startswith(TITLE.replace(b"LUMBEX", b"A?i")))
        self.assertFalse(os.path.exists(os.path.join(self.sim, "out", "raw-0003.json")))

    def test_spooler_failure_and_other_printer_kinds(self):
        self.write_spooler({"StartDocPrinterW": 1804})
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_layout_with_qr", "{}", "2"),
                              env=self.env())
        self.assertEqual(len(run.replies), 2)
        first, second = (json.loads(r) for r in run.replies)
        self.assertTrue(first["result"].startswith("USB yazıcı hatası: "), first)
        self.assertTrue(first["result"].endswith(" (yazıcı: POS-58 Yazıcı)"), first)
        self.assertEqual(first["echo"], "ABC")
        self.assertTrue(second["result"].startswith("USB yazıcı hatası: "), second)
        self.assertEqual(second["echo"], "Test QR Sol")

        network = dict(POS, baglanti_turu="Network")
        os.remove(os.path.join(self.config_dir, "zizodu.db"))
        self.write_legacy(hostlib.legacy_settings(selected_printer=network))
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_layout_with_qr", "x" * 2332, "2"),
                              request("print_layout_with_qr", "{}", "3"), env=self.env())
        self.assertReplies(run, [reply("Ağ yazıcısı bu host kipinde desteklenmiyor", "1"),
                                 reply("Layout render hatası: data too long", "2", "x" * 2332),
                                 reply("Ağ yazıcısı bu host kipinde desteklenmiyor", "3")])

    def test_no_selected_printer(self):
        os.remove(os.path.join(self.config_dir, "config.json"))
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_layout_with_qr", "{}", "2"),
                              request("print_layout_with_qr", None, "3"), env=self.env())
        no_printer = "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin."
        self.assertReplies(run, [reply(no_printer, "1", "ABC"), reply(no_printer, "2", "{}"),
                                 reply("Error: Layout data is required", "3")])


BT_PRINTER = {
    "address": "66:55:44:33:22:11", "name": "BTYaz P58", "advertise_after_ms": 100,
    "services": [{"uuid": "18f0", "characteristics": [{"uuid": "2af1", "properties": 8}]}],
}
BT_SELECTED = {"isim": "BTYaz P58", "surucu_adi": "Bluetooth", "port_adi": None, "varsayilan_mi": False,
               "durum": "Available", "baglanti_turu": "Bluetooth", "bluetooth_kimligi": "66:55:44:33:22:11"}
STATUS_REQUEST = b"\x10\x04\x01"
# print_qr of ABC over Bluetooth: the symbol alone, the text line, feeds and cut.
ABC_BLOCK = (b"\x1b\x61\x01" + b"\x1d\x28\x6b\x04\x00\x31\x41\x32\x00" + b"\x1d\x28\x6b\x03\x00\x31\x43\x04"
             + b"\x1d\x28\x6b\x03\x00\x31\x45\x30" + b"\x1d\x28\x6b\x06\x00\x31\x50\x30ABC"
             + b"\x1d\x28\x6b\x03\x00\x31\x51\x30")
ABC_LINE = b"\x1b\x40\x1b\x74\x5b\x1d\x21\x00QR: ABC\x0a\x0a"
BT_TRAILER = b"\x0a\x0a\x0a\x1d\x56\x41\x00"


class BluetoothQr(hostlib.HostTest):
    def setUp(self):
        super().setUp()
        if hostlib.ON_WINDOWS:
            self.skipTest("the simulated Bluetooth stack is the Linux build's stand-in")

    def sim_env(self, device):
        self.sim = os.path.join(self.dir, "sim")
        os.makedirs(self.sim)
        with open(os.path.join(self.sim, "ble.json"), "w", encoding="utf-8") as f:
            json.dump({"devices": [device]}, f, ensure_ascii=False)
        return hostlib.base_env(self.config_dir, LUMBEX_SIM_DIR=self.sim)

    def ble(self, name, mode="rb"):
        with open(os.path.join(self.sim, "ble", name), mode) as f:
            return f.read()

    def test_print_qr_and_label_over_one_connection(self):
        self.write_legacy(hostlib.legacy_settings(selected_printer=BT_SELECTED))
        env = self.sim_env(BT_PRINTER)
        run = self.run_frames(request("print_qr", json.dumps({"data": "ABC", "error_correction": "L"}), "1"),
                              request("print_layout_with_qr", "{}", "2"), env=env)
        self.assertReplies(run, [
            reply("QR kod başarıyla yazdırıldı: ABC (Bluetooth yazıcı: BTYaz P58)", "1", "ABC"),
            reply("Layout ile QR kod başarıyla yazdırıldı: Test QR Sol | Test QR Sağ (Bluetooth yazıcı: BTYaz P58)",
                  "2", "Test QR Sol")])
        written = self.ble("66-55-44-33-22-11.bin")
        first = ABC_BLOCK + ABC_LINE + BT_TRAILER + STATUS_REQUEST
        self.assertEqual(written[:len(first)], first)
        label = written[len(first):]
        self.assertTrue(label.startswith(TITLE))
        self.assertTrue(label.endswith(b"\x1b\x4a\x10" + FOOTER + STATUS_REQUEST))
        self.assertEqual(self.ble("log.txt", "r").count("connect 66:55:44:33:22:11"), 1)
        self.assertIn("🔵 Bluetooth yazıcıya QR kod gönderiliyor: ABC -> BTYaz P58\n", run.stderr.decode())

    def test_failed_write_keeps_the_connection(self):
        self.write_legacy(hostlib.legacy_settings(selected_printer=BT_SELECTED))
        env = self.sim_env(dict(BT_PRINTER, failing_writes=[1, 2], write_error="GATT bağlantısı koptu"))
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_qr", "ABC", "2"), env=env)
        self.assertReplies(run, [
            reply("Bluetooth QR yazdırma hatası: GATT bağlantısı koptu", "1", "ABC"),
            reply("QR kod başarıyla yazdırıldı: ABC (Bluetooth yazıcı: BTYaz P58)", "2", "ABC")])
        self.assertEqual(self.ble("log.txt", "r").count("connect 66:55:44:33:22:11"), 1)

    def test_refusals_before_and_at_connect(self):
        env = self.sim_env(dict(BT_PRINTER, address="11:22:33:44:55:66"))
        self.write_legacy(hostlib.legacy_settings(selected_printer=dict(BT_SELECTED, bluetooth_kimligi="")))
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_layout_with_qr", "{}", "2"),
                              request("print_qr", "a" * 65533, "3"), env=env)
        missing = "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin."
        self.assertReplies(run, [reply(missing, "1"), reply(missing, "2"), reply("QR verisi çok uzun.", "3")])

        os.remove(os.path.join(self.config_dir, "zizodu.db"))
        self.write_legacy(hostlib.legacy_settings(selected_printer=BT_SELECTED))
        run = self.run_frames(request("print_qr", "ABC", "1"), request("print_layout_with_qr", "{}", "2"), env=env)
        self.assertEqual(len(run.replies), 2)
        for r, echo in zip(run.replies, ("ABC", "Test QR Sol")):
            parsed = json.loads(r)
            self.assertTrue(parsed["result"].startswith("Bluetooth yazıcıya bağlanılamadı: "), parsed)
            self.assertEqual(parsed["echo"], echo)
        self.assertFalse(os.path.exists(os.path.join(self.sim, "ble", "66-55-44-33-22-11.bin")))


if __name__ == "__main__":
    hostlib.main()
