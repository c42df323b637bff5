"""The settings gate: every action after the first stage is refused with the store's text
when the settings cannot be read, while the first stage still answers."""
import os

from hostlib import ON_WINDOWS, HostTest, base_env, legacy_settings, main, mask

LEGACY_CHANGED = ("Eski JSON ayarı SQLite geçişinden sonra değişmiş. Eski host'u kapatıp yeni host'a geçin; "
                  "dosyalar korundu.")
REFUSED = ('{"result":"{\\"hata\\":\\"Eski ayar yazma komutu desteklenmiyor. Eklentiyi güncelleyin.\\",'
           '\\"ok\\":false}","timestamp":T,"echo":null,"system":null,"_messageId":"r"}')


PONG = b'{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":null}'


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def error_reply(text, message_id=None):
    mid = "null" if message_id is None else '"%s"' % message_id
    return '{"result":"ERROR: %s","timestamp":T,"echo":null,"system":null,"_messageId":%s}' % (text, mid)


class SettingsGate(HostTest):
    def test_no_settings_folder_without_appdata(self):
        env = base_env(None, APPDATA=None)
        if ON_WINDOWS:
            # Wine gives every process an APPDATA of its own prefix: the settings live there.
            run = self.run_frames('{"action":"ping"}', '{"action":"config","data":"test_file_access"}', env=env)
            self.assertEqual(run.returncode, 0)
            self.assertEqual(mask(run.replies[0]), PONG)
            self.assertRegex(run.replies[1].decode("utf-8"),
                             r'^\{"result":"Config path accessible: [A-Z]:\\\\.*\\\\LumbexZizodu\\\\config\.json"')
            return
        run = self.run_frames('{"action":"ping","_messageId":"p"}', '{"action":"greeting"}',
                              '{"action":"save_config","_messageId":"r"}', '{"action":"ping"}', env=env)
        self.assertReplies(run, [error_reply("APPDATA environment variable bulunamadı", "p"),
                                 error_reply("APPDATA environment variable bulunamadı"), REFUSED,
                                 error_reply("APPDATA environment variable bulunamadı")])

    def test_changed_legacy_file_stops_every_settings_access(self):
        self.write_legacy(legacy_settings())
        self.assertReplies(self.run_frames('{"action":"ping"}'),
                           ['{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":null}'])
        legacy = os.path.join(self.config_dir, "config.json")
        with open(legacy, "a", encoding="utf-8") as f:
            f.write("\n")
        changed = read_bytes(legacy)
        db = read_bytes(os.path.join(self.config_dir, "zizodu.db"))
        run = self.run_frames('{"action":"ping","_messageId":"p"}', '{"action":"save_config","_messageId":"r"}',
                              '{"action":"baski_png","data":"{}"}')
        self.assertReplies(run, [error_reply(LEGACY_CHANGED, "p"), REFUSED, error_reply(LEGACY_CHANGED)])
        self.assertEqual(read_bytes(legacy), changed)
        self.assertEqual(read_bytes(os.path.join(self.config_dir, "zizodu.db")), db)

    def test_limits_out_of_range_in_the_migrated_file(self):
        for changes in ({"max_message_size": 100}, {"max_message_size": 2 * 1048576}, {"timeout_seconds": 301}):
            with self.subTest(changes=changes):
                self.write_legacy(legacy_settings(**changes))
                run = self.run_frames('{"action":"ping"}', '{"action":"save_config","_messageId":"r"}')
                self.assertReplies(run, [error_reply("Mesaj sınırı 1 KB–1 MB, süre 5–300 saniye olmalı."), REFUSED])

    def test_legacy_file_that_does_not_read(self):
        self.write_legacy("{ bozuk")
        run = self.run_frames('{"action":"ping"}')
        self.assertEqual(run.returncode, 0)
        self.assertEqual(len(run.replies), 1)
        self.assertTrue(run.replies[0].startswith(b'{"result":"ERROR: '), run.replies[0])
        self.assertEqual(read_bytes(os.path.join(self.config_dir, "config.json")), b"{ bozuk")


if __name__ == "__main__":
    main()
