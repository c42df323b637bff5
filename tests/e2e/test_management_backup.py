"""yonetim_yedek through the built host: only in the management process, only to a plain new
absolute path, and a copy that the sqlite3 shell reads back with the stored row."""
import json
import os
import subprocess

from hostlib import ON_WINDOWS, HostTest, host_path, main

MANAGEMENT = ("--yonetim",)


def yedek(data=None, message_id="y"):
    request = {"action": "yonetim_yedek", "_messageId": message_id}
    if data is not None:
        request["data"] = data
    return json.dumps(request, ensure_ascii=False)


def envelope(run):
    """The reply envelope of each reply."""
    return [json.loads(json.loads(r)["result"]) for r in run.replies]


def failure(text):
    return {"hata": text, "ok": False}


NOT_NEW = failure("Yedek yolu mutlak ve yeni olmalı.")


def stored_row(database):
    done = subprocess.run(["sqlite3", database, "SELECT hex(veri) FROM ayarlar"], capture_output=True, check=True)
    return done.stdout


class Backup(HostTest):
    def test_refusals_come_in_order(self):
        target = host_path(os.path.join(self.dir, "yedek.db"))
        run = self.run_frames(yedek(json.dumps({"hedef": target})))
        self.assertEqual(envelope(run), [failure("Yedek yalnız uygulamanın yönetim sürecinden alınır.")])
        run = self.run_frames(yedek(), yedek("{"), yedek('{"hedef":5}'), yedek("[]"), yedek('{"hedef":"yedek.db"}'),
                              args=MANAGEMENT)
        self.assertEqual(envelope(run), [
            failure("Yedek hedefi eksik"), failure("EOF while parsing an object at line 1 column 1"),
            failure("Yedek yolu eksik"), failure("Yedek yolu eksik"), NOT_NEW])
        self.assertEqual(run.returncode, 0)

    def test_a_backup_is_a_readable_copy_of_the_stored_settings(self):
        path = os.path.join(self.dir, "yedekler", "ayar yedeği.db")
        os.makedirs(os.path.dirname(path))
        target = host_path(path)
        run = self.run_frames(yedek(json.dumps({"hedef": target}, ensure_ascii=False)),
                              yedek(json.dumps({"hedef": target})), args=MANAGEMENT)
        self.assertEqual(envelope(run), [{"ok": True, "veri": {"yedek_yolu": target}}, NOT_NEW])
        self.assertEqual(stored_row(path), stored_row(os.path.join(self.config_dir, "zizodu.db")))
        check = subprocess.run(["sqlite3", path, "PRAGMA user_version; PRAGMA quick_check;"], capture_output=True)
        self.assertEqual(check.stdout, b"1\nok\n")

    def test_targets_that_exist_or_name_something_else_are_refused_and_nothing_is_made(self):
        existing = os.path.join(self.dir, "var.db")
        with open(existing, "wb"):
            pass
        targets = [host_path(existing), "file:" + host_path(os.path.join(self.dir, "uri.db"))]
        left = ["ayar", "var.db"]
        if ON_WINDOWS:
            targets += ["\\\\.\\NUL", "\\\\?\\GLOBALROOT\\Device\\Null", host_path(os.path.join(self.dir, "CON.db"))]
        else:
            # Wine follows a Unix link before any Windows call sees it: only Linux shows a dangling one.
            os.symlink(os.path.join(self.dir, "hic-yok.db"), os.path.join(self.dir, "sarkan.db"))
            targets.append(host_path(os.path.join(self.dir, "sarkan.db")))
            left.append("sarkan.db")
        run = self.run_frames(*[yedek(json.dumps({"hedef": t})) for t in targets], args=MANAGEMENT)
        self.assertEqual(envelope(run), [NOT_NEW] * len(targets))
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(left))
        self.assertEqual(os.path.getsize(existing), 0)

    def test_a_missing_folder_fails_in_sqlite_and_creates_nothing(self):
        target = host_path(os.path.join(self.dir, "yok", "yedek.db"))
        (reply,) = envelope(self.run_frames(yedek(json.dumps({"hedef": target})), args=MANAGEMENT))
        self.assertFalse(reply["ok"])
        self.assertTrue(reply["hata"].startswith("unable to open database"), reply["hata"])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "yok")))


if __name__ == "__main__":
    main()
