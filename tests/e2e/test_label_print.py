"""End-to-end: baski_png labels through the built host to the loopback virtual printer and to
simulated Windows printers (RAW documents and GDI pages), with duplicate protection."""
import base64
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import hostlib  # noqa: E402
from loopback_printer import LoopbackPrinter  # noqa: E402


def grey_png(width, rows):
    """An 8-bit grey PNG of the given rows (lists of pixel values)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


# A label 384 pixels wide laid out far wider than the print head, so it lands at exactly 384
# dots without resampling: one black row over one white row.
LABEL = base64.b64encode(grey_png(384, [[0] * 384, [255] * 384])).decode()
BLACK_ROW = bytes([0xFF] * 48)

# The image method: raster bands, the white row fed with ESC J 1, three line feeds and the cut.
FEED_RASTER = (b"\x1b\x40" + b"\x1d\x76\x30\x00\x30\x00\x01\x00" + BLACK_ROW + b"\x1b\x4a\x01"
               + b"\x1b\x64\x03" + b"\x1d\x56\x01")
# The ESC/POS method: the one black row, then 10 mm (80 dots) of blank raster; no cut asked.
LABEL_RASTER = (b"\x1b\x40" + b"\x1d\x76\x30\x00\x30\x00\x01\x00" + BLACK_ROW
                + b"\x1d\x76\x30\x00\x30\x00\x50\x00" + bytes(48 * 80))
# Fast mode: the two rows merged into one double-height row, then an 80-dot line-spacing feed.
FAST_RASTER = (b"\x1b\x40" + b"\x1d\x76\x30\x02\x30\x00\x01\x00" + BLACK_ROW
               + b"\x1b\x33\x50\x0a\x1b\x32")

AKTARILDI = '{"ok":true,"veri":{"durum":"aktarildi"}}'
ZATEN_ALINDI = '{"ok":true,"veri":{"durum":"zaten_alindi"}}'


def failure(kod, hata, belirsiz=False):
    return json.dumps({"belirsiz": belirsiz, "hata": hata, "kod": kod, "ok": False}, ensure_ascii=False,
                      separators=(",", ":"))


def label_request(job_id, **fields):
    request = {"is_kimligi": job_id, "png": LABEL, "css_genislik": 2000, "olcek": 100, "sol_bosluk": 0,
               "ust_bosluk": 0}
    request.update(fields)
    return request


def baski_png(request, message_id):
    return json.dumps({"action": "baski_png", "data": json.dumps(request), "_messageId": message_id})


def reply(result, message_id):
    return json.dumps({"result": result, "timestamp": "T", "echo": None, "system": None, "_messageId": message_id},
                      ensure_ascii=False, separators=(",", ":")).replace('"T"', "T")


POS = {"isim": "POS-58 Yazıcı", "surucu_adi": "POS-58", "port_adi": "USB001", "varsayilan_mi": True,
       "durum": "Ready", "baglanti_turu": "USB", "bluetooth_kimligi": None}


class VirtualPrinterLabels(hostlib.HostTest):
    def run_with_printer(self, printer, *bodies):
        env = hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=printer.address)
        return self.run_frames(*bodies, env=env)

    def test_three_methods_reach_the_printer_byte_for_byte(self):
        with LoopbackPrinter(os.path.join(self.dir, "out")) as printer:
            run = self.run_with_printer(
                printer,
                baski_png(label_request("resim-1"), "1"),
                baski_png(label_request("escpos-1", baski_yontemi="escpos"), "2"),
                baski_png(label_request("hizli-1", baski_yontemi="escpos", hizli=True), "3"))
        self.assertReplies(run, [reply(AKTARILDI, "1"), reply(AKTARILDI, "2"), reply(AKTARILDI, "3")])
        self.assertEqual(printer.jobs, [FEED_RASTER, LABEL_RASTER, FAST_RASTER])
        self.assertTrue(os.path.exists(os.path.join(self.dir, "out", "job-0001.png")))

    def test_repeat_is_answered_without_printing_and_other_content_is_refused(self):
        first = label_request("etiket-7", baski_yontemi="escpos")
        changed = label_request("etiket-7", baski_yontemi="escpos", kagidi_kes=True)
        with LoopbackPrinter() as printer:
            run = self.run_with_printer(printer, baski_png(first, "1"), baski_png(first, "2"),
                                        baski_png(changed, "3"), baski_png(first, "4"))
        self.assertReplies(run, [
            reply(AKTARILDI, "1"), reply(ZATEN_ALINDI, "2"),
            reply(failure("AYNI_KIMLIK", "Aynı iş kimliği farklı içerikle geldi."), "3"),
            reply(ZATEN_ALINDI, "4")])
        self.assertEqual(printer.connections, 1)
        self.assertEqual(printer.jobs, [LABEL_RASTER])

    def test_invalid_request_and_changed_printer_send_nothing(self):
        with LoopbackPrinter() as printer:
            run = self.run_with_printer(
                printer,
                json.dumps({"action": "baski_png", "_messageId": "1"}),
                baski_png(label_request("a_b"), "2"),
                baski_png(label_request("hedef-1", hedef_yazici=POS), "3"))
        self.assertReplies(run, [
            reply(failure("GECERSIZ_ISTEK", "Baskı verisi eksik."), "1"),
            reply(failure("GECERSIZ_ISTEK", "İş kimliği geçersiz."), "2"),
            reply(failure("YAZICI_DEGISTI", "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi."), "3")])
        self.assertEqual(printer.connections, 0)

    def test_fixed_header_printed_ahead_is_skipped_by_the_next_label(self):
        tall = base64.b64encode(grey_png(384, [[0] * 384] * 100)).decode()
        ahead = {"png": tall, "baski_yontemi": "escpos", "on_baski": True, "sabit_ust_px": 2000, "sabit_imza": "abc"}
        with LoopbackPrinter() as printer:
            run = self.run_with_printer(printer, baski_png(label_request("ust-1", **ahead), "1"))
            self.assertReplies(run, [reply(AKTARILDI, "1")])
            # The header is all 100 rows; 72 of the 80 advance rows carry the next label's header.
            with open(os.path.join(self.config_dir, "on_baski.json"), encoding="utf-8") as f:
                self.assertEqual(json.load(f), {"sanal": {"satir": 72, "imza": "abc"}})
            run = self.run_with_printer(printer, baski_png(label_request("ust-2", **ahead), "2"),
                                        baski_png(label_request("resim-2", png=tall), "3"))
            self.assertReplies(run, [reply(AKTARILDI, "2"), reply(AKTARILDI, "3")])
        # The second label starts at row 72 without a top margin: 28 rows are left.
        self.assertEqual(printer.jobs[1][:10], b"\x1b\x40\x1d\x76\x30\x00\x30\x00\x1c\x00")
        self.assertEqual(printer.jobs[0][:10], b"\x1b\x40\x1d\x76\x30\x00\x30\x00\x64\x00")
        # An image label clears what was printed ahead.
        with open(os.path.join(self.config_dir, "on_baski.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f), {})

    def test_network_printer_goes_to_the_virtual_printer_only_when_one_is_configured(self):
        network = {"isim": "Ağ", "surucu_adi": "", "port_adi": "192.168.1.9:9100", "varsayilan_mi": False,
                   "durum": "", "baglanti_turu": "Network", "bluetooth_kimligi": None}
        self.write_legacy(hostlib.legacy_settings(selected_printer=network))
        request = label_request("ag-1", hedef_yazici=network)
        refused = failure("DESTEKLENMEYEN_BAGLANTI", "Ağ yazıcısı bu sürümde desteklenmiyor.")
        # Without a virtual printer the job is refused and forgotten, so the resend is refused again.
        run = self.run_frames(baski_png(request, "1"), baski_png(request, "2"))
        self.assertReplies(run, [reply(refused, "1"), reply(refused, "2")])
        # With one, the same settings print there.
        with LoopbackPrinter() as printer:
            run = self.run_with_printer(printer, baski_png(request, "3"))
        self.assertReplies(run, [reply(AKTARILDI, "3")])
        self.assertEqual(printer.jobs, [FEED_RASTER])

    def test_no_selected_printer_is_refused(self):
        run = self.run_frames(baski_png(label_request("secilmedi-1"), "1"))
        self.assertReplies(run, [reply(failure("YAZICI_SECILMEDI", "Termal yazıcı seçilmedi."), "1")])

    def test_printer_that_is_not_listening_did_not_start(self):
        closed = LoopbackPrinter()
        address = closed.address
        closed.stop()
        env = hostlib.base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER=address)
        run = self.run_frames(baski_png(label_request("kapali-1"), "1"), env=env)
        self.assertEqual(len(run.replies), 1)
        result = json.loads(json.loads(run.replies[0])["result"])
        self.assertEqual((result["kod"], result["belirsiz"], result["ok"]), ("BASKI_BASLAMADI", False, False))
        self.assertTrue(result["hata"].startswith("Sanal yazıcıya bağlanılamadı: "), result["hata"])


class WindowsPrinterLabels(hostlib.SimulatedPrinterTest):
    selected_printer = POS

    def setUp(self):
        super().setUp()
        self.write_spooler(status=0)

    def write_spooler(self, status):
        spooler = {"default_printer": "POS-58 Yazıcı", "printers": [
            {"name": "Başka", "driver": "Generic / Text Only", "port": None, "status": 0x200, "jobs": 3},
            {"name": "POS-58 Yazıcı", "driver": "POS-58", "port": "USB001", "status": status, "jobs": 0,
             "dpi_x": 203, "dpi_y": 203, "horzres": 384, "accept_per_write": 20}]}
        self.write_spooler_json(spooler)

    def test_escpos_label_is_one_raw_document(self):
        run = self.run_frames(baski_png(label_request("raw-1", baski_yontemi="escpos", hedef_yazici=POS), "1"),
                              env=self.env())
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        self.assertEqual(self.out("raw-0001.bin"), LABEL_RASTER)
        record = json.loads(self.out("raw-0001.json"))
        self.assertEqual((record["printer"], record["document"], record["datatype"], record["state"]),
                         ("POS-58 Yazıcı", "Lumbex Deroro", "RAW", "ended"))
        writes = [c for c in record["calls"] if c.startswith("WritePrinter")]
        self.assertEqual(writes[0], f"WritePrinter {len(LABEL_RASTER)} -> 20")
        self.assertEqual(len(writes), (len(LABEL_RASTER) + 19) // 20)
        self.assertEqual(record["calls"][-3:], ["EndPagePrinter", "EndDocPrinter", "ClosePrinter"])

    def test_image_label_is_one_gdi_page(self):
        run = self.run_frames(baski_png(label_request("gdi-1"), "1"), env=self.env())
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        page = json.loads(self.out("page-0001.json"))
        self.assertEqual((page["document"], page["draws"]), ("Lumbex Deroro", [[0, 0, 384, 2, 384, 2]]))
        self.assertEqual(self.out("page-0001.pgm"), b"P5\n384 2\n255\n" + bytes(384) + bytes([255] * 384))
        self.assertFalse(os.path.exists(os.path.join(self.sim, "out", "raw-0001.json")))

    def test_offline_printer_is_refused_before_anything_is_sent_and_prints_when_back(self):
        self.write_spooler(status=0x80)
        request = label_request("offline-1", baski_yontemi="escpos")
        run = self.run_frames(baski_png(request, "1"), env=self.env())
        self.assertReplies(run, [reply(failure(
            "YAZICI_BAGLI_DEGIL", "Yazıcı bağlı değil (USB kablosu veya güç). Baskı gönderilmedi."), "1")])
        with open(os.path.join(self.sim, "out", "calls.log"), encoding="utf-8") as f:
            calls = [line.split()[0] for line in f]
        self.assertNotIn("OpenPrinterW", calls)
        self.assertNotIn("CreateDCW", calls)

        self.write_spooler(status=0)
        run = self.run_frames(baski_png(request, "2"), env=self.env())
        self.assertReplies(run, [reply(AKTARILDI, "2")])
        self.assertEqual(self.out("raw-0001.bin"), LABEL_RASTER)

    def test_failing_raw_document_is_uncertain_and_kept_registered(self):
        with open(os.path.join(self.sim, "spooler.json"), encoding="utf-8") as f:
            spooler = json.load(f)
        spooler["printers"][1]["fail"] = {"EndDocPrinter": 31}
        with open(os.path.join(self.sim, "spooler.json"), "w", encoding="utf-8") as f:
            json.dump(spooler, f)
        request = label_request("belirsiz-1", baski_yontemi="escpos")
        run = self.run_frames(baski_png(request, "1"), baski_png(request, "2"), env=self.env())
        self.assertEqual(len(run.replies), 2)
        first = json.loads(json.loads(run.replies[0])["result"])
        self.assertEqual((first["kod"], first["belirsiz"]), ("SONUC_BELIRSIZ", True))
        self.assertTrue(first["hata"].startswith("ESC/POS aktarımı tamamlanamadı: "))
        self.assertTrue(first["hata"].endswith(" (os error 31)"))
        self.assertEqual(hostlib.mask(run.replies[1]).decode(), reply(ZATEN_ALINDI, "2"))
        self.assertEqual(json.loads(self.out("raw-0001.json"))["state"], "aborted")

    def set_faults(self, faults):
        with open(os.path.join(self.sim, "spooler.json"), encoding="utf-8") as f:
            spooler = json.load(f)
        spooler["printers"][1]["fail"] = faults
        with open(os.path.join(self.sim, "spooler.json"), "w", encoding="utf-8") as f:
            json.dump(spooler, f)

    def test_gdi_page_outcomes_follow_the_failing_step(self):
        # StartDocW fails: nothing started, the identifier is forgotten and the resend prints.
        self.set_faults({"StartDocW": 1804})
        request = label_request("gdi-2")
        run = self.run_frames(baski_png(request, "1"), env=self.env())
        first = json.loads(json.loads(run.replies[0])["result"])
        self.assertEqual((first["kod"], first["belirsiz"]), ("BASKI_BASLAMADI", False))
        self.assertTrue(first["hata"].startswith("Baskı işi açılamadı: ") and first["hata"].endswith("(os error 1804)"))
        # EndDoc fails: the page may have printed; the resend is answered as already received.
        self.set_faults({"EndDoc": 6})
        run = self.run_frames(baski_png(request, "2"), baski_png(request, "3"), env=self.env())
        second = json.loads(json.loads(run.replies[0])["result"])
        self.assertEqual((second["kod"], second["belirsiz"]), ("SONUC_BELIRSIZ", True))
        self.assertTrue(second["hata"].startswith("Baskı işi kapatılamadı: "))
        self.assertEqual(hostlib.mask(run.replies[1]).decode(), reply(ZATEN_ALINDI, "3"))
        self.assertEqual(json.loads(self.out("gdi-0002.json"))["calls"][-2:], ["EndDoc failed", "DeleteDC"])

    def test_printer_missing_under_its_exact_name_is_refused_and_forgotten(self):
        request = label_request("yok-1", baski_yontemi="escpos")
        self.write_spooler(status=0)
        with open(os.path.join(self.sim, "spooler.json"), encoding="utf-8") as f:
            spooler = json.load(f)
        spooler["printers"][1]["name"] = "pos-58 yazıcı"
        with open(os.path.join(self.sim, "spooler.json"), "w", encoding="utf-8") as f:
            json.dump(spooler, f)
        not_found = failure("YAZICI_BULUNAMADI", "Seçili yazıcı Windows'ta bulunamadı; yazıcıyı yeniden seçin.")
        run = self.run_frames(baski_png(request, "1"), baski_png(request, "2"), env=self.env())
        self.assertReplies(run, [reply(not_found, "1"), reply(not_found, "2")])
        self.assertFalse(os.path.exists(os.path.join(self.sim, "out", "raw-0001.json")))

    def test_uncertain_failure_removes_the_header_printed_ahead(self):
        tall = base64.b64encode(grey_png(384, [[0] * 384] * 100)).decode()
        ahead = {"png": tall, "baski_yontemi": "escpos", "on_baski": True, "sabit_ust_px": 2000, "sabit_imza": "x1"}
        run = self.run_frames(baski_png(label_request("ahead-1", **ahead), "1"), env=self.env())
        self.assertReplies(run, [reply(AKTARILDI, "1")])
        path = os.path.join(self.config_dir, "on_baski.json")
        with open(path, encoding="utf-8") as f:
            self.assertEqual(json.load(f), {"POS-58 Yazıcı": {"satir": 72, "imza": "x1"}})
        self.set_faults({"WritePrinter": 1167})
        run = self.run_frames(baski_png(label_request("ahead-2", **ahead), "2"), env=self.env())
        self.assertEqual(json.loads(json.loads(run.replies[0])["result"])["kod"], "SONUC_BELIRSIZ")
        with open(path, encoding="utf-8") as f:
            self.assertEqual(json.load(f), {})

    def test_list_printers_shows_the_spooler(self):
        run = self.run_frames(json.dumps({"action": "list_printers", "_messageId": "1"}), env=self.env())
        listed = json.loads(json.loads(run.replies[0])["result"])
        self.assertEqual(listed, [
            {"isim": "Başka", "surucu_adi": "Generic / Text Only", "port_adi": None, "varsayilan_mi": False,
             "durum": "Busy", "baglanti_turu": "USB", "bluetooth_kimligi": None},
            POS])


if __name__ == "__main__":
    hostlib.main()
