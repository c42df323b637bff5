"""Bluetooth LE printers through the real host: the list of a scan over the simulated stack
(Linux) and the empty list of a build without a Bluetooth stack (Windows)."""
import json
import os
import time

from hostlib import HostTest, ON_WINDOWS, base_env, host_path, main, mask

PRINTER = {
    "address": "66:55:44:33:22:11", "name": "BTYaz P58", "advertise_after_ms": 200,
    "services": [{"uuid": "18f0", "characteristics": [{"uuid": "2af1", "properties": 8}]}],
}


def reply(result, message_id=None):
    mid = "null" if message_id is None else json.dumps(message_id)
    return ('{"result":' + json.dumps(result, ensure_ascii=False) + ',"timestamp":T,"echo":null,"system":null,'
            '"_messageId":' + mid + "}")


class BluetoothList(HostTest):
    def sim_env(self, devices):
        sim = os.path.join(self.dir, "sim")
        os.makedirs(sim)
        with open(os.path.join(sim, "ble.json"), "w", encoding="utf-8") as f:
            json.dump({"devices": devices}, f, ensure_ascii=False)
        return sim, base_env(self.config_dir, LUMBEX_SIM_DIR=host_path(sim))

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


if __name__ == "__main__":
    main()
