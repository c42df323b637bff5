"""yonetim_yedek through the built host: only in the management process, only to a plain new
absolute path, and a copy that the sqlite3 shell reads back with the stored row."""
import json
import os
import select
import shlex
import stat
import subprocess
import time

from hostlib import HOST, ON_WINDOWS, RUNNER, HostTest, base_env, frame, host_path, main, split_frames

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


def read_reply(stream, timeout):
    """One frame from a running host's output, waiting at most `timeout` seconds for it."""
    data, deadline = b"", time.monotonic() + timeout
    while len(data) < 4 or len(data) < 4 + int.from_bytes(data[:4], "little"):
        ready, _, _ = select.select([stream], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise AssertionError(f"no reply within {timeout} s")
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            break
        data += chunk
    return split_frames(data)[0]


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

    def test_no_file_of_the_settings_store_is_a_target_however_it_is_spelt(self):
        sep = "\\" if ON_WINDOWS else "/"
        folder = host_path(self.config_dir)
        names = ["config.json", "zizodu.db-journal", "zizodu.db", "config.lock", "." + sep + "zizodu.db-wal",
                 "yok" + sep + ".." + sep + "zizodu.db.new", sep + "zizodu.db-shm", "zizodu.db.new-journal",
                 "yedek.db" + sep]
        allowed = ["yedek.db"]
        if ON_WINDOWS:
            names += ["CONFIG.JSON", "Zizodu.DB-Journal", "zizodu.db/", "config.json.", "config.lock:yedek", "NUL"]
        else:
            # Outside Windows a name in other letters is another file.
            allowed.append("Config.json")
        targets = [folder + sep + name for name in names]
        run = self.run_frames(*[yedek(json.dumps({"hedef": t})) for t in targets],
                              *[yedek(json.dumps({"hedef": folder + sep + name})) for name in allowed], args=MANAGEMENT)
        self.assertEqual(envelope(run), [NOT_NEW] * len(targets) + [
            {"ok": True, "veri": {"yedek_yolu": folder + sep + name}} for name in allowed])
        self.assertEqual(sorted(os.listdir(self.config_dir)), sorted(["config.lock", "zizodu.db"] + allowed))
        for name in allowed:
            self.assertEqual(stored_row(os.path.join(self.config_dir, name)),
                             stored_row(os.path.join(self.config_dir, "zizodu.db")))

    def test_a_relative_settings_folder_is_compared_as_the_folder_it_names(self):
        env = base_env(None, LUMBEX_CONFIG_DIR="ayar")
        targets = [host_path(os.path.join(self.config_dir, name)) for name in ["config.json", "zizodu.db-journal"]]
        run = self.run_frames(*[yedek(json.dumps({"hedef": t})) for t in targets], env=env, args=MANAGEMENT,
                              cwd=self.dir)
        self.assertEqual(envelope(run), [NOT_NEW] * len(targets))
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])

    def test_a_link_at_the_target_leaves_its_destination_untouched(self):
        victim = os.path.join(self.dir, "baskasinin.db")
        with open(victim, "wb"):
            pass
        link = os.path.join(self.dir, "yedek.db")
        os.symlink(victim, link)
        run = self.run_frames(yedek(json.dumps({"hedef": host_path(link)})), args=MANAGEMENT)
        self.assertEqual(envelope(run), [NOT_NEW])
        self.assertEqual(os.path.getsize(victim), 0)
        self.assertEqual(os.readlink(link), victim)

    def test_a_fifo_at_the_target_neither_stops_the_backup_nor_other_hosts(self):
        # Under Wine the Windows host meets the same FIFO, made on the Linux side.
        fifo = os.path.join(self.dir, "boru.db")
        os.mkfifo(fifo)
        env = base_env(self.config_dir)
        backup = subprocess.Popen(shlex.split(RUNNER) + [HOST, "--yonetim"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        try:
            backup.stdin.write(frame(yedek(json.dumps({"hedef": host_path(fifo)}))))
            backup.stdin.flush()
            # Another host of the user answers at the same time: the settings lock is not held.
            ping = self.run_frames('{"action":"ping","_messageId":"p"}', timeout=30)
            self.assertReplies(ping, ['{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":"p"}'])
            reply = read_reply(backup.stdout, 30)
            self.assertEqual(json.loads(json.loads(reply)["result"]), NOT_NEW)
        finally:
            backup.kill()
            backup.communicate()
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        self.assertEqual(sorted(os.listdir(self.dir)), ["ayar", "boru.db"])

    def test_a_missing_folder_fails_in_sqlite_and_creates_nothing(self):
        target = host_path(os.path.join(self.dir, "yok", "yedek.db"))
        (reply,) = envelope(self.run_frames(yedek(json.dumps({"hedef": target})), args=MANAGEMENT))
        self.assertFalse(reply["ok"])
        self.assertTrue(reply["hata"].startswith("unable to open database"), reply["hata"])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "yok")))


if __name__ == "__main__":
    main()
