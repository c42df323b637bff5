"""Basic actions, refusals of outdated actions and custom reply commands over real frames."""
import json
import os
import platform

from hostlib import HostTest, ON_WINDOWS, host_path, legacy_settings, mask, main, timestamp_of

OUTDATED = "Eski ayar yazma komutu desteklenmiyor. Eklentiyi güncelleyin."
UNPACKED = ("Paketlenmemiş eklenti kurulumu kaldırıldı; eklentiyi mağazadan kurun ve Tarayıcılara Bağla "
            "kullanın.")
CHOICES = "Available config actions: show, reload, test_file_access, save"


def reply(result, echo=None, message_id=None):
    def text(v):
        return "null" if v is None else json.dumps(v, ensure_ascii=False)
    return ('{"result":' + json.dumps(result, ensure_ascii=False) + ',"timestamp":T,"echo":' + text(echo) +
            ',"system":null,"_messageId":' + text(message_id) + "}")


class BasicActions(HostTest):
    def test_fixed_actions_in_one_session(self):
        run = self.run_frames(
            '{"action":"ping","data":"x","_messageId":"1"}',
            '{"action":"ping"}',
            '{"action":"PING","_messageId":"3"}',
            '{"action":"echo","data":"ışğüöçİ \\"alıntı\\"","_messageId":""}',
            '{"action":"echo"}',
            '["test","object","6"]',
            '{"action":"test"}',
            '{"action":"test","data":"Array"}',
            '{"action":"config"}',
            '{"action":"config","data":"save"}',
            '{"action":"","_messageId":"11"}',
            '{"action":"ping","extra":[1,{"a":null}],"extra":true}',
        )
        self.assertReplies(run, [
            '{"result":"pong","timestamp":T,"echo":"x","system":null,"_messageId":"1"}',
            '{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":null}',
            '{"result":"Unknown action: PING","timestamp":T,"echo":null,"system":null,"_messageId":"3"}',
            '{"result":"Echo: ışğüöçİ \\"alıntı\\"","timestamp":T,"echo":"ışğüöçİ \\"alıntı\\"","system":null,'
            '"_messageId":""}',
            '{"result":"Echo: No data provided","timestamp":T,"echo":"No data provided","system":null,'
            '"_messageId":null}',
            '{"result":"{\\"key\\": \\"value\\", \\"number\\": 123}","timestamp":T,"echo":"object","system":null,'
            '"_messageId":"6"}',
            '{"result":"Unknown test type: default","timestamp":T,"echo":"default","system":null,"_messageId":null}',
            '{"result":"Unknown test type: Array","timestamp":T,"echo":"Array","system":null,"_messageId":null}',
            '{"result":"' + CHOICES + '","timestamp":T,"echo":null,"system":null,"_messageId":null}',
            '{"result":"' + CHOICES + '","timestamp":T,"echo":"save","system":null,"_messageId":null}',
            '{"result":"Unknown action: ","timestamp":T,"echo":null,"system":null,"_messageId":"11"}',
            '{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":null}',
        ])
        self.assertEqual(run.stderr, b"")

    def test_time_and_default_greeting_carry_the_clock(self):
        run = self.run_frames('{"action":"time"}', '{"action":"greeting","_messageId":"g"}')
        self.assertEqual(len(run.replies), 2)
        t = timestamp_of(run.replies[0])
        self.assertEqual(mask(run.replies[0]), reply("Unix timestamp: %d" % t).encode())
        greeting = json.loads(run.replies[1])
        stamp = int(greeting["result"].removeprefix("Merhaba! Zamanım: "))
        self.assertTrue(0 <= greeting["timestamp"] - stamp <= 1)
        self.assertEqual(mask(run.replies[1]), reply("Merhaba! Zamanım: %d" % stamp, None, "g").encode())

    def test_outdated_actions_are_refused(self):
        names = ["save_config", "select_printer", "select_printer_v2", "eklenti_hazirla", "tarayici_hazirla"]
        run = self.run_frames(*['{"action":"%s","data":"{}","_messageId":"%s"}' % (n, n) for n in names],
                              '{"action":"Save_config"}')
        outdated = '{"result":"{\\"hata\\":\\"' + OUTDATED + '\\",\\"ok\\":false}","timestamp":T,"echo":null,"system":null,'
        unpacked = '{"result":"{\\"hata\\":\\"' + UNPACKED + '\\",\\"ok\\":false}","timestamp":T,"echo":null,"system":null,'
        self.assertReplies(run, [outdated + '"_messageId":"%s"}' % n for n in names[:3]] +
                           [unpacked + '"_messageId":"%s"}' % n for n in names[3:]] +
                           [reply("Unknown action: Save_config")])

    def test_requests_that_do_not_read_get_the_fixed_reply(self):
        run = self.run_frames('not json', '{"data":"x","_messageId":"9"}', '{"action":"ping","data":5}',
                              '["ping",null]', '"ping"', '{"action":"ping"} x', '\ufeff{"action":"ping"}',
                              '{"action":"ping","_messageId":"10"}')
        self.assertReplies(run, [reply("ERROR: Geçersiz mesaj")] * 7 + [reply("pong", None, "10")])

    def test_system_information(self):
        env_user = {"USER": "tester"}
        from hostlib import base_env
        run = self.run_frames('{"action":"system_info","_messageId":"s"}', '{"action":"working_directory"}',
                              env=base_env(self.config_dir, **env_user), cwd=self.dir)
        self.assertEqual(run.returncode, 0)
        info, where = (json.loads(r) for r in run.replies)
        os_name, arch = ("windows", "x86_64") if ON_WINDOWS else ("linux", platform.machine())
        self.assertEqual(info["result"], f"{os_name} on {arch}")
        system = info["system"]
        self.assertEqual(list(system), ["os", "arch", "process_id", "user", "working_directory", "executable_path"])
        self.assertEqual((system["os"], system["arch"], system["user"]), (os_name, arch, "tester"))
        self.assertEqual(system["working_directory"], host_path(self.dir))
        from hostlib import HOST
        self.assertEqual(system["executable_path"], host_path(os.path.realpath(HOST)))
        self.assertIsInstance(system["process_id"], int)
        self.assertEqual(where["result"], "Working Dir: %s\nExecutable: %s" % (system["working_directory"],
                                                                                system["executable_path"]))
        self.assertEqual(where["system"]["working_directory"], system["working_directory"])
        self.assertIsNone(where["echo"])

    def test_config_shows_the_stored_settings_and_the_path(self):
        self.write_legacy(legacy_settings(timeout_seconds=42))
        run = self.run_frames('{"action":"config","data":"show"}', '{"action":"config","data":"reload"}',
                              '{"action":"config","data":"test_file_access"}')
        self.assertEqual(run.returncode, 0)
        show, reload, access = (json.loads(r) for r in run.replies)
        self.assertTrue(show["result"].startswith('{\n  "debug_mode": false,\n  "max_message_size": 1048576,\n'
                                                  '  "timeout_seconds": 42,\n'), show["result"])
        self.assertEqual(show["result"], reload["result"])
        self.assertEqual((show["echo"], reload["echo"]), ("show", "reload"))
        sep = "\\" if ON_WINDOWS else "/"
        self.assertEqual(access["result"], "Config path accessible: " + host_path(self.config_dir) + sep +
                         "config.json")

    def test_custom_commands_and_the_debug_line(self):
        commands = [
            {"name": "ping", "description": "", "response_template": "never", "enabled": True},
            {"name": "selam", "description": "", "response_template": "kapalı", "enabled": False},
            {"name": "selam", "description": "", "response_template": "Merhaba {user_input}! {user_input}",
             "enabled": True},
            {"name": "sabit", "description": "", "response_template": "{user_input}", "enabled": True},
        ]
        self.write_legacy(legacy_settings(debug_mode=True, custom_commands=commands))
        run = self.run_frames('{"action":"ping"}', '{"action":"selam","data":"Ayşe","_messageId":"2"}',
                              '{"action":"selam"}', '{"action":"sabit"}', '{"action":"yok"}',
                              '{"action":"save_config"}')
        self.assertEqual(run.returncode, 0)
        self.assertEqual([mask(r) for r in run.replies[:5]], [r.encode() for r in [
            reply("pong"),
            reply("Merhaba Ayşe! Ayşe", "Ayşe", "2"),
            reply("Merhaba {user_input}! {user_input}"),
            reply("{user_input}"),
            reply("Unknown action: yok"),
        ]])
        self.assertEqual(run.stderr.decode("utf-8"), "".join(
            "🐛 Debug - Processing action: %s\n" % a for a in ["ping", "selam", "selam", "sabit", "yok"]))


if __name__ == "__main__":
    main()
