"""Bluetooth LE printers through the real host: the list of a scan and labels printed over the
simulated stack (Linux), and a build without a Bluetooth stack (Windows)."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostlib import HostTest, ON_WINDOWS, base_env, host_path, legacy_settings, main, mask  # noqa: E402
from test_label_print import AKTARILDI, FEED_RASTER, ZATEN_ALINDI, baski_png, failure, label_request  # noqa: E402

PRINTER = {
    "address": "66:55:44:33:22:11", "name": "BTYaz P58", "advertise_after_ms": 200,
    "services": [{"uuid": "18f0", "characteristics": [{"uuid": "2af1", "properties": 8}]}],
}


def reply(result, message_id=None):
    mid = "null" if message_id is None else json.dumps(message_id)
    return ('{"result":' + json.dumps(result, ensure_ascii=False) + ',"timestamp":T,"echo":null,"system":null,'
            '"_messageId":' + mid + "}")


class BluetoothTest(HostTest):
    def sim_env(self, devices):
        sim = os.path.join(self.dir, "sim")
        os.makedirs(sim)
        with open(os.path.join(sim, "ble.json"), "w", encoding="utf-8") as f:
            json.dump({"devices": devices}, f, ensure_ascii=False)
        return sim, base_env(self.config_dir, LUMBEX_SIM_DIR=host_path(sim))


class BluetoothList(BluetoothTest):
    def test_a_scan_lists_the_printers_near(self):
        sim, env = self.sim_env([
            PRINTER,
            {"address": "0a:0b:0c:0d:0e:0f", "name": "Thermal Printer 58", "advertise_after_ms": 400},
            {"address": "11:22:33:44:55:66", "name": "Kulaklık"},
            {"address": "11:22:33:44:55:77"},
        ])
        started = time.monotonic()
        run = self.run_frames('{"action":"list_bluetooth_printers","data":"yok sayılır","_messageId":"b1"}', env=env)
        took = time.monotonic() - started
        if ON_WINDOWS:
            self.assertReplies(run, [reply("[]", "b1")])
            return
        self.assertReplies(run, [reply(
            "[\n"
            "  {\n"
            '    "isim": "BTYaz P58",\n'
            '    "surucu_adi": "Bluetooth",\n'
            '    "port_adi": null,\n'
            '    "varsayilan_mi": false,\n'
            '    "durum": "Available",\n'
            '    "baglanti_turu": "Bluetooth",\n'
            '    "bluetooth_kimligi": "66:55:44:33:22:11"\n'
            "  },\n"
            "  {\n"
            '    "isim": "Thermal Printer 58",\n'
            '    "surucu_adi": "Bluetooth",\n'
            '    "port_adi": null,\n'
            '    "varsayilan_mi": false,\n'
            '    "durum": "Available",\n'
            '    "baglanti_turu": "Bluetooth",\n'
            '    "bluetooth_kimligi": "0A:0B:0C:0D:0E:0F"\n'
            "  }\n"
            "]", "b1")])
        self.assertGreaterEqual(took, 5.0)
        with open(os.path.join(sim, "ble", "log.txt"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "scan start\nscan stop\n")

    def test_without_an_adapter_the_list_is_empty_at_once(self):
        started = time.monotonic()
        run = self.run_frames('{"action":"list_bluetooth_printers"}', env=base_env(self.config_dir))
        self.assertReplies(run, [reply("[]")])
        self.assertLess(time.monotonic() - started, 5.0)


STATUS_REQUEST = b"\x10\x04\x01"


def print_reply(result, message_id):
    return reply(result, message_id)


class BluetoothLabels(BluetoothTest):
    def read(self, sim, name, mode="rb"):
        with open(os.path.join(sim, "ble", name), mode) as f:
            return f.read()

    def test_a_listed_printer_is_selected_and_prints_in_chunks_with_a_fault_mid_job(self):
        if ON_WINDOWS:
            self.skipTest("the simulated Bluetooth stack is the Linux build's stand-in")
        # The printer is listed in one process and selected for the next one (a fresh settings
        # folder made from a legacy file naming it). Writes 1-3 are the first label (50 + 17 bytes, then the status request); the fifth
        # write is the second chunk of the second label.
        sim, env = self.sim_env([dict(PRINTER, failing_writes=[5], write_error="GATT bağlantısı koptu")])
        listed = self.run_frames('{"action":"list_bluetooth_printers"}',
                                 env=dict(env, LUMBEX_CONFIG_DIR=host_path(os.path.join(self.dir, "liste"))))
        printers = json.loads(json.loads(listed.replies[0])["result"])
        self.assertEqual(len(printers), 1)
        self.write_legacy(legacy_settings(selected_printer=printers[0]))

        first = label_request("bt-1", hedef_yazici=printers[0])
        second = label_request("bt-2", hedef_yazici=printers[0])
        third = label_request("bt-3")
        run = self.run_frames(baski_png(first, "1"), baski_png(second, "2"), baski_png(second, "3"),
                              baski_png(third, "4"), env=env)
        self.assertReplies(run, [
            print_reply(AKTARILDI, "1"),
            print_reply(failure("SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: GATT bağlantısı koptu", True), "2"),
            print_reply(ZATEN_ALINDI, "3"),
            print_reply(AKTARILDI, "4"),
        ])
        self.assertEqual(len(FEED_RASTER), 67)
        self.assertEqual(self.read(sim, "66-55-44-33-22-11.bin"),
                         FEED_RASTER + STATUS_REQUEST + FEED_RASTER[:50] + FEED_RASTER + STATUS_REQUEST)
        self.assertEqual(self.read(sim, "66-55-44-33-22-11.writes", "r"),
                         "50 with\n17 with\n3 with\n50 with\n50 with\n17 with\n3 with\n")
        # The list's scan, then one connect for the first label and one after the fault.
        self.assertEqual(self.read(sim, "log.txt", "r"),
                         "scan start\nscan stop\n" + "scan start\nscan stop\nconnect 66:55:44:33:22:11\n" * 2)

    def test_without_a_stack_or_device_id_nothing_starts_and_the_job_may_be_sent_again(self):
        selected = {"isim": "BTYaz P58", "surucu_adi": "Bluetooth", "port_adi": None, "varsayilan_mi": False,
                    "durum": "Available", "baglanti_turu": "Bluetooth", "bluetooth_kimligi": "66:55:44:33:22:11"}
        self.write_legacy(legacy_settings(selected_printer=selected))
        request = label_request("bt-yok")
        run = self.run_frames(baski_png(request, "1"), baski_png(request, "2"), env=base_env(self.config_dir))
        reason = "Bluetooth yöneticisi başlatılamadı" if ON_WINDOWS else "Bluetooth adaptörü bulunamadı"
        expected = print_reply(failure("BASKI_BASLAMADI", "Bluetooth yazıcıya bağlanılamadı: " + reason), "N")
        self.assertReplies(run, [expected.replace('"N"', '"1"'), expected.replace('"N"', '"2"')])

        self.write_legacy(legacy_settings(selected_printer=dict(selected, bluetooth_kimligi=None)))
        os.remove(os.path.join(self.config_dir, "zizodu.db"))
        run = self.run_frames(baski_png(request, "1"), env=base_env(self.config_dir))
        self.assertReplies(run, [print_reply(failure(
            "YAZICI_SECILMEDI", "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin."), "1")])


if __name__ == "__main__":
    main()
