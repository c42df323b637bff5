"""yonetim_yedek through the built host: only in the management process, only to a plain new
absolute path, and a copy that the sqlite3 shell reads back with the stored row; what another
process puts at the target or beside it, before or while backups run, is never touched, and
another host answers meanwhile; on a file system without hard links (FAT32, exFAT) too."""
import contextlib
import errno
import json
import os
import random
import resource
import select
import shlex
import shutil
import sqlite3
import stat
import subprocess
import sys
import threading
import time

from hostlib import HOST, MIB, ON_WINDOWS, RUNNER, HostTest, Run, base_env, frame, host_path, main, split_frames
from refused_links import SUPPORTED as LINKS_CAN_BE_REFUSED
from refused_links import PrivateWinePrefix, refusing

MANAGEMENT = ("--yonetim",)


def backup_request(data=None, message_id="y"):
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


def made(target):
    """The answer of a backup made at `target`, a path as the host sees it."""
    return {"ok": True, "veri": {"yedek_yolu": target}}


# File systems without hard links, as the tests make them: a name and whether files without a
# name are refused too. FAT32 and exFAT have neither; a Linux file system may have those files
# and still refuse a link. Under Wine only the wineserver makes links, and never such a file.
WITHOUT_LINKS = [("links refused", False)] if ON_WINDOWS else [
    ("links and unnamed files refused", True), ("links refused", False)]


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


def row_of_bytes(path):
    """The stored row of a database file, read from its bytes in memory: nothing beside the file
    is taken for its journal, and a FIFO there is never opened."""
    with open(path, "rb") as f:
        image = f.read()
    db = sqlite3.connect(":memory:")
    try:
        db.deserialize(image)
        if db.execute("PRAGMA quick_check").fetchone() != ("ok",):
            return None
        return db.execute("SELECT hex(veri) FROM ayarlar").fetchone()[0].encode() + b"\n"
    finally:
        db.close()


class Planter:
    """Another process's work in a shared folder: while running, it puts a link to a victim
    file, a hard link to it, a file, a FIFO or a folder under free names it is given, now and
    then, and takes away again only what it put there itself, so the names keep coming free."""

    KINDS = ("symlink", "hardlink", "file", "fifo", "folder")

    def __init__(self, names, victim):
        self.names, self.victim = names, victim
        self.made = {}  # name -> (kind, inode) of what it put there
        self.stop = threading.Event()
        self.rounds = 0
        self.thread = threading.Thread(target=self.run, daemon=True)

    def plant(self, name, kind):
        if kind == "symlink":
            os.symlink(self.victim, name)
        elif kind == "hardlink":
            os.link(self.victim, name)
        elif kind == "file":
            os.close(os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644))
        elif kind == "fifo":
            os.mkfifo(name)
        else:
            os.mkdir(name)
        self.made[name] = (kind, os.lstat(name).st_ino)

    def take_back(self, name):
        kind, inode = self.made[name]
        try:
            if os.lstat(name).st_ino != inode:
                return
        except FileNotFoundError:
            return
        (os.rmdir if kind == "folder" else os.unlink)(name)
        del self.made[name]

    def run(self):
        turn, chance = 0, random.Random(1)
        while not self.stop.is_set():
            for name in self.names:
                if chance.random() < 0.5:
                    continue
                if name in self.made:
                    self.take_back(name)
                    continue
                try:
                    self.plant(name, self.KINDS[turn % len(self.KINDS)])
                    turn += 1
                except FileExistsError:
                    pass
            self.rounds += 1
            time.sleep(0.001)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(timeout=30)


class Pinger:
    """Another host of the user, sending ping after ping while running; each must be answered
    within `timeout` seconds."""

    def __init__(self, env, timeout=30):
        self.env, self.timeout = env, timeout
        self.answered, self.failure = 0, None
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        host = subprocess.Popen(shlex.split(RUNNER) + [HOST, "chrome-extension://kapolimbenjofadigecphanblokimjep/"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env)
        try:
            while not self.stop.is_set():
                host.stdin.write(frame('{"action":"ping","_messageId":"p"}'))
                host.stdin.flush()
                read_reply(host.stdout, self.timeout)
                self.answered += 1
        except Exception as error:  # noqa: BLE001 - reported by the test
            self.failure = error
        finally:
            host.kill()
            host.communicate()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(timeout=60)


class Backup(HostTest):
    maxDiff = None

    def make_store(self, padding=0):
        """The settings store, made by a first run, with a table of `padding` bytes added to it:
        a larger store that every backup copies whole."""
        self.run_frames(backup_request(json.dumps({"hedef": "göreli.db"})), args=MANAGEMENT)
        database = os.path.join(self.config_dir, "zizodu.db")
        if padding:
            db = sqlite3.connect(database)
            db.execute("CREATE TABLE dolgu(veri BLOB)")
            db.execute("INSERT INTO dolgu VALUES (zeroblob(?))", (padding,))
            db.commit()
            db.close()
        return database

    def need_refused_links(self):
        if not LINKS_CAN_BE_REFUSED:
            self.skipTest("links are refused through a seccomp filter made for x86_64 Linux")

    def file_system_without_links(self):
        """What the hosts run in on a file system without links: under Wine a prefix of their own,
        whose wineserver, the process that makes the links, starts with the filter; on Linux
        nothing more."""
        return PrivateWinePrefix(RUNNER) if ON_WINDOWS else contextlib.nullcontext()

    def start_without_links(self, unnamed_files, prefix=None, then=None, env=None, **errors):
        """A management host started where links (and, with `unnamed_files`, files without a
        name) are refused, as `errors` (refusing's) say; `then` is done in the child before that."""
        env = base_env(self.config_dir, **(env or {}))
        if prefix is not None:
            env = prefix.env(env)
        return subprocess.Popen(shlex.split(RUNNER) + [HOST, "--yonetim"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                preexec_fn=refusing(unnamed_files, then, **errors))

    def run_without_links(self, bodies, unnamed_files, prefix=None, then=None, timeout=120, env=None, **errors):
        with self.start_without_links(unnamed_files, prefix, then, env, **errors) as host:
            try:
                out, err = host.communicate(b"".join(frame(body) for body in bodies), timeout=timeout)
            except subprocess.TimeoutExpired:
                host.kill()
                raise
        return Run(host.returncode, out, err)

    def test_refusals_come_in_order(self):
        target = host_path(os.path.join(self.dir, "yedek.db"))
        run = self.run_frames(backup_request(json.dumps({"hedef": target})))
        self.assertEqual(envelope(run), [failure("Yedek yalnız uygulamanın yönetim sürecinden alınır.")])
        run = self.run_frames(backup_request(), backup_request("{"), backup_request('{"hedef":5}'), backup_request("[]"),
                              backup_request('{"hedef":"yedek.db"}'), args=MANAGEMENT)
        self.assertEqual(envelope(run), [
            failure("Yedek hedefi eksik"), failure("EOF while parsing an object at line 1 column 1"),
            failure("Yedek yolu eksik"), failure("Yedek yolu eksik"), NOT_NEW])
        self.assertEqual(run.returncode, 0)

    def test_a_backup_is_a_readable_copy_of_the_stored_settings(self):
        path = os.path.join(self.dir, "yedekler", "ayar yedeği.db")
        os.makedirs(os.path.dirname(path))
        target = host_path(path)
        run = self.run_frames(backup_request(json.dumps({"hedef": target}, ensure_ascii=False)),
                              backup_request(json.dumps({"hedef": target})), args=MANAGEMENT)
        self.assertEqual(envelope(run), [{"ok": True, "veri": {"yedek_yolu": target}}, NOT_NEW])
        self.assertEqual(stored_row(path), stored_row(os.path.join(self.config_dir, "zizodu.db")))
        check = subprocess.run(["sqlite3", path, "PRAGMA user_version; PRAGMA quick_check;"], capture_output=True)
        self.assertEqual(check.stdout, b"1\nok\n")

    def test_names_of_every_length_the_file_system_allows_are_backups(self):
        # From one letter up to the longest name of a Linux folder, 255 bytes (Windows allows
        # 255 UTF-16 characters, and its Z: drive names the Linux file): beside a long one, the
        # journal's or log's name is longer than any the system allows, so no such file is there.
        folder = os.path.join(self.dir, "yedekler")
        os.makedirs(folder)
        names = ["a", "ab", "abc.db"] + ["y" * (length - len(".db")) + ".db" for length in (248, 250, 255)]
        targets = [host_path(os.path.join(folder, name)) for name in names]
        run = self.run_frames(*[backup_request(json.dumps({"hedef": t})) for t in targets], args=MANAGEMENT)
        self.assertEqual(envelope(run), [made(t) for t in targets])
        stored = stored_row(os.path.join(self.config_dir, "zizodu.db"))
        for name in names:
            self.assertEqual(row_of_bytes(os.path.join(folder, name)), stored, name)
        self.assertEqual(sorted(os.listdir(folder)), sorted(names))
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])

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
        run = self.run_frames(*[backup_request(json.dumps({"hedef": t})) for t in targets], args=MANAGEMENT)
        self.assertEqual(envelope(run), [NOT_NEW] * len(targets))
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(left))
        self.assertEqual(os.path.getsize(existing), 0)

    def test_no_file_of_the_settings_store_is_a_target_however_it_is_spelt(self):
        sep = "\\" if ON_WINDOWS else "/"
        folder = host_path(self.config_dir)
        # Beside the store's files, the other names the host keeps there: the pre-print state
        # (absent until a print writes it) and the registration's folder of manifests.
        names = ["config.json", "zizodu.db-journal", "zizodu.db", "config.lock", "." + sep + "zizodu.db-wal",
                 "yok" + sep + ".." + sep + "zizodu.db.new", sep + "zizodu.db-shm", "zizodu.db.new-journal",
                 "yedek.db" + sep, "on_baski.json", "NativeMessaging", "." + sep + "on_baski.json",
                 "yok" + sep + ".." + sep + "NativeMessaging"]
        allowed = ["yedek.db", "a"]
        if ON_WINDOWS:
            names += ["CONFIG.JSON", "Zizodu.DB-Journal", "zizodu.db/", "config.json.", "config.lock:yedek", "NUL",
                      "ON_BASKI.JSON", "nativemessaging", "." + sep + "NATIVEMESSAGING"]
        else:
            # Outside Windows a name in other letters is another file.
            allowed += ["Config.json", "On_baski.json", "nativeMessaging"]
        targets = [folder + sep + name for name in names]
        run = self.run_frames(*[backup_request(json.dumps({"hedef": t})) for t in targets],
                              *[backup_request(json.dumps({"hedef": folder + sep + name})) for name in allowed],
                              args=MANAGEMENT)
        self.assertEqual(envelope(run), [NOT_NEW] * len(targets) + [
            {"ok": True, "veri": {"yedek_yolu": folder + sep + name}} for name in allowed])
        self.assertEqual(sorted(os.listdir(self.config_dir)), sorted(["config.lock", "zizodu.db"] + allowed))
        for name in allowed:
            self.assertEqual(stored_row(os.path.join(self.config_dir, name)),
                             stored_row(os.path.join(self.config_dir, "zizodu.db")))

    def test_a_relative_settings_folder_is_compared_as_the_folder_it_names(self):
        env = base_env(None, LUMBEX_CONFIG_DIR="ayar")
        targets = [host_path(os.path.join(self.config_dir, name))
                   for name in ["config.json", "zizodu.db-journal", "on_baski.json", "NativeMessaging"]]
        run = self.run_frames(*[backup_request(json.dumps({"hedef": t})) for t in targets], env=env, args=MANAGEMENT,
                              cwd=self.dir)
        self.assertEqual(envelope(run), [NOT_NEW] * len(targets))
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])

    def test_a_link_at_the_target_leaves_its_destination_untouched(self):
        victim = os.path.join(self.dir, "baskasinin.db")
        with open(victim, "wb"):
            pass
        link = os.path.join(self.dir, "yedek.db")
        os.symlink(victim, link)
        run = self.run_frames(backup_request(json.dumps({"hedef": host_path(link)})), args=MANAGEMENT)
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
            backup.stdin.write(frame(backup_request(json.dumps({"hedef": host_path(fifo)}))))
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

    def test_side_files_beside_the_target_make_it_not_new_and_stay(self):
        target = os.path.join(self.dir, "yedek.db")
        victim = os.path.join(self.dir, "baskasinin.db")
        with open(victim, "wb") as f:
            f.write(b"baskasinin")
        sides = [target + suffix for suffix in ("-journal", "-wal", "-shm")]
        os.link(victim, sides[0])
        with open(sides[1], "wb") as f:
            f.write(b"kullanicinin")
        os.mkfifo(sides[2])
        run = self.run_frames(backup_request(json.dumps({"hedef": host_path(target)})), args=MANAGEMENT, timeout=60)
        self.assertEqual(envelope(run), [NOT_NEW])
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"baskasinin")
        self.assertEqual(os.stat(sides[0]).st_ino, os.stat(victim).st_ino)
        with open(sides[1], "rb") as f:
            self.assertEqual(f.read(), b"kullanicinin")
        self.assertTrue(stat.S_ISFIFO(os.lstat(sides[2]).st_mode))
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(["ayar", "baskasinin.db"] + [os.path.basename(side) for side in sides]))

    def test_what_others_plant_at_and_beside_the_targets_while_backups_run_is_never_touched(self):
        shared = os.path.join(self.dir, "paylasilan")
        os.makedirs(shared)
        victim = os.path.join(self.dir, "baskasinin.db")
        with open(victim, "wb") as f:
            f.write(b"baskasinin icerigi")
        targets = [os.path.join(shared, f"yedek{i}.db") for i in range(40)]
        names = [name for target in targets for name in (target, target + "-journal")]
        # The store exists before the race: the first backup does not make it.
        self.run_frames(backup_request(json.dumps({"hedef": "göreli.db"})), args=MANAGEMENT)
        stored = stored_row(os.path.join(self.config_dir, "zizodu.db"))
        with Planter(names, victim) as planter, Pinger(base_env(self.config_dir)) as pinger:
            run = self.run_frames(*[backup_request(json.dumps({"hedef": host_path(t)})) for t in targets],
                                  args=MANAGEMENT, timeout=240)
            time.sleep(0.5)
        self.assertIsNone(pinger.failure)
        self.assertGreater(pinger.answered, 0)
        self.assertGreater(planter.rounds, 1)
        replies = envelope(run)
        self.assertEqual(len(replies), len(targets))
        made = 0
        for target, reply in zip(targets, replies):
            if reply == NOT_NEW:
                continue
            self.assertEqual(reply, {"ok": True, "veri": {"yedek_yolu": host_path(target)}})
            # The backup took a free name and nobody took it away: it is the copy.
            self.assertTrue(stat.S_ISREG(os.lstat(target).st_mode), target)
            self.assertNotEqual(os.lstat(target).st_ino, os.lstat(victim).st_ino, target)
            self.assertEqual(row_of_bytes(target), stored, target)
            made += 1
        # Whatever the planter left is as it put it there, and the victim was never written.
        for name, (kind, inode) in planter.made.items():
            self.assertEqual(os.lstat(name).st_ino, inode, name)
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"baskasinin icerigi")
        # Nothing of the backups' own stays: no private folder, no journal, no copy under another name.
        left = set(os.listdir(shared))
        self.assertTrue(left <= {os.path.basename(name) for name in names}, left)
        self.assertEqual(sorted(os.listdir(self.dir)), ["ayar", "baskasinin.db", "paylasilan"])
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])
        print(f"{made} of {len(targets)} backups made, {planter.rounds} planting rounds, "
              f"{pinger.answered} pings answered")

    def test_a_kill_during_a_backup_leaves_nothing_of_it(self):
        # A store of 16 MiB takes a good part of a second to copy, check and write.
        self.make_store(16 * MIB)
        env = base_env(self.config_dir)
        folder = os.path.join(self.dir, "yedekler")
        target = os.path.join(folder, "yedek.db")
        os.makedirs(folder)
        chance, made, killed, seen = random.Random(7), 0, 0, 0
        for _ in range(8 if ON_WINDOWS else 40):
            backup = subprocess.Popen(shlex.split(RUNNER) + [HOST, "--yonetim"], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
            backup.stdin.write(frame(backup_request(json.dumps({"hedef": host_path(target)}))))
            backup.stdin.flush()
            if ON_WINDOWS:
                # The copy's stand-in name shows while it is written: the kill comes then.
                deadline = time.monotonic() + 20
                while not os.listdir(folder) and time.monotonic() < deadline:
                    time.sleep(0.001)
                seen += bool(set(os.listdir(folder)) - {"yedek.db"})
            else:
                # Nothing of the copy shows on Linux: the kill comes at any moment.
                time.sleep(chance.uniform(0.02, 0.3))
            backup.kill()
            backup.communicate(timeout=60)
            # Under Wine the server closes the killed process's handles a moment later.
            deadline = time.monotonic() + 10
            while ON_WINDOWS and set(os.listdir(folder)) - {"yedek.db"} and time.monotonic() < deadline:
                time.sleep(0.05)
            left = os.listdir(folder)
            if left == ["yedek.db"]:
                # Done before the kill: a whole copy, and the next one starts afresh.
                self.assertEqual(row_of_bytes(target), stored_row(os.path.join(self.config_dir, "zizodu.db")))
                os.unlink(target)
                made += 1
            else:
                self.assertEqual(left, [])
                killed += 1
        self.assertGreater(killed, 0)
        if ON_WINDOWS:
            self.assertGreater(seen, 0)
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])
        print(f"{killed} backups killed ({seen} while their copy showed), {made} done before the kill, "
              "nothing left")

    def test_a_file_size_limit_is_an_error_answer_and_leaves_nothing(self):
        if ON_WINDOWS:
            self.skipTest("Windows has no file-size limit of a process")
        self.make_store(MIB)
        limit = 200_000

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        target = host_path(os.path.join(self.dir, "yedek.db"))
        stdin = frame(backup_request(json.dumps({"hedef": target}))) + frame('{"action":"ping","_messageId":"p"}')
        done = subprocess.run(shlex.split(RUNNER) + [HOST, "--yonetim"], input=stdin, capture_output=True,
                              env=base_env(self.config_dir), preexec_fn=limited, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        replies = split_frames(done.stdout)
        self.assertEqual(len(replies), 2)
        self.assertEqual(json.loads(json.loads(replies[0])["result"]), failure("database or disk is full"))
        self.assertEqual(json.loads(replies[1])["result"], "pong")
        self.assertEqual(sorted(os.listdir(self.dir)), ["ayar"])

    def test_the_filter_refuses_links_and_unnamed_files_and_nothing_else(self):
        # The file system the next tests make: every call that links a file fails as on vfat,
        # one that makes a file without a name as where there are none, and the rest work.
        self.need_refused_links()
        probe = """if True:
            import errno, os, sys
            folder = sys.argv[1]
            os.close(os.open(os.path.join(folder, "dosya"), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
            held = os.open(folder, os.O_RDONLY)
            calls = [lambda: os.link(os.path.join(folder, "dosya"), os.path.join(folder, "baglanti")),
                     lambda: os.link("dosya", "baglanti", src_dir_fd=held, dst_dir_fd=held),
                     lambda: os.close(os.open(folder, os.O_TMPFILE | os.O_RDWR, 0o600)),
                     lambda: os.close(os.open("dosya", os.O_RDONLY, dir_fd=held)),
                     lambda: os.rename(os.path.join(folder, "dosya"), os.path.join(folder, "yeni"))]
            for call in calls:
                try:
                    call()
                    print("ok")
                except OSError as error:
                    print(errno.errorcode[error.errno])
            """
        for unnamed_files, expected in [(True, "EPERM EPERM ENOTSUP ok ok"), (False, "EPERM EPERM ok ok ok")]:
            with self.subTest(unnamed_files=unnamed_files):
                folder = os.path.join(self.dir, f"deneme-{unnamed_files}")
                os.makedirs(folder)
                done = subprocess.run([sys.executable, "-c", probe, folder], capture_output=True, text=True, timeout=60,
                                      preexec_fn=refusing(unnamed_files))
                self.assertEqual(done.stdout.split(), expected.split(), done.stderr)
                self.assertEqual(os.listdir(folder), ["yeni"])

    def test_backups_are_made_on_a_file_system_without_links(self):
        self.need_refused_links()
        stored = stored_row(self.make_store())
        beside_settings = [case + " yedeği.db" for case, _ in WITHOUT_LINKS]
        for (case, unnamed_files), beside in zip(WITHOUT_LINKS, beside_settings):
            with self.subTest(case):
                folder = os.path.join(self.dir, case)
                os.makedirs(folder)
                taken = os.path.join(folder, "var.db")
                with open(taken, "wb") as f:
                    f.write(b"baskasinin")
                names = ["yedek.db", "Ayar yedeği ğüşıöç İĞÜŞÖÇ.db"]
                # One in the settings folder's parent, beside the settings folder itself.
                paths = [os.path.join(folder, name) for name in names] + [os.path.join(self.dir, beside)]
                targets = [host_path(path) for path in paths]
                with self.file_system_without_links() as prefix:
                    started = time.monotonic()
                    run = self.run_without_links(
                        [backup_request(json.dumps({"hedef": t}, ensure_ascii=False)) for t in targets] +
                        [backup_request(json.dumps({"hedef": host_path(taken)}))], unnamed_files, prefix)
                    seconds = time.monotonic() - started
                print(f"{case}: {len(targets) + 1} backups answered in {seconds:.1f} s" +
                      (f", the Wine prefix copied in {prefix.seconds:.1f} s" if prefix else ""))
                self.assertEqual(envelope(run), [made(t) for t in targets] + [NOT_NEW])
                self.assertEqual(run.returncode, 0, run.stderr)
                for path in paths:
                    self.assertEqual(row_of_bytes(path), stored, path)
                # Nothing of the way there stays: no private folder, no stand-in, no journal; the
                # taken name keeps what it held.
                self.assertEqual(sorted(os.listdir(folder)), sorted(names + ["var.db"]))
                with open(taken, "rb") as f:
                    self.assertEqual(f.read(), b"baskasinin")
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(["ayar"] + [case for case, _ in WITHOUT_LINKS] + beside_settings))
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])

    def test_a_failed_backup_without_links_leaves_nothing(self):
        # Each fails in the second way, and its private folder goes with it: where files without a
        # name are refused too, the write of the stand-in at the file-size limit; where only links
        # are refused, the first way's copy is written and checked, then the stand-in's, and its
        # move fails where renames that replace nothing are refused, as some file systems do.
        if ON_WINDOWS:
            self.skipTest("the private folder is the Linux build's way")
        self.need_refused_links()
        self.make_store(MIB)
        limit = 200_000

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        cases = [("links and unnamed files refused", True, {"then": limited}, "database or disk is full"),
                 ("links refused", False, {"rename_error": errno.EINVAL},
                  "unable to open database: {}: Invalid argument (os error 22)")]
        for case, unnamed_files, way, text in cases:
            with self.subTest(case):
                folder = os.path.join(self.dir, case)
                os.makedirs(folder)
                target = host_path(os.path.join(folder, "yedek.db"))
                run = self.run_without_links([backup_request(json.dumps({"hedef": target})),
                                              '{"action":"ping","_messageId":"p"}'], unnamed_files, **way)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(len(run.replies), 2)
                self.assertEqual(json.loads(json.loads(run.replies[0])["result"]), failure(text.format(target)))
                self.assertEqual(json.loads(run.replies[1])["result"], "pong")
                self.assertEqual(os.listdir(folder), [])
                self.assertEqual(run.stderr, b"")
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])

    def test_a_link_refused_for_any_reason_but_a_taken_name_goes_the_second_way(self):
        # A volume or a security module may refuse links with other errors than FAT's and allow
        # renames; without /proc, the retry of a refused link finds no such link.
        if ON_WINDOWS:
            self.skipTest("the filter of the host's own links is the Linux build's")
        self.need_refused_links()
        stored = stored_row(self.make_store())
        for link_error, followed_link_error in [(errno.EACCES, None), (errno.EXDEV, None), (errno.EMLINK, None),
                                                (errno.EIO, None), (errno.EPERM, errno.ENOENT)]:
            case = errno.errorcode[link_error] + ("" if followed_link_error is None else "-no-proc")
            with self.subTest(case):
                folder = os.path.join(self.dir, case)
                os.makedirs(folder)
                target = os.path.join(folder, "yedek.db")
                run = self.run_without_links([backup_request(json.dumps({"hedef": host_path(target)}))], False,
                                             link_error=link_error, followed_link_error=followed_link_error)
                self.assertEqual(envelope(run), [made(host_path(target))])
                self.assertEqual(row_of_bytes(target), stored)
                self.assertEqual(os.listdir(folder), ["yedek.db"])

    def test_a_private_folder_that_cannot_be_kept_private_goes_and_the_answer_says_why(self):
        # A file system that gives every new folder the mode 0777 (a FAT mount with umask=000):
        # the private folder is made and found open to everyone, removed again, and the answer
        # carries the system's words. Every try leaves nothing.
        if ON_WINDOWS:
            self.skipTest("the private folder is the Linux build's way")
        self.need_refused_links()
        self.make_store()
        shim = self.open_folders_shim()
        folder = os.path.join(self.dir, "yedekler")
        os.makedirs(folder)
        targets = [host_path(os.path.join(folder, f"yedek{i}.db")) for i in range(3)]
        # The sanitizer build's runtime need not come first where another library is preloaded.
        asan = os.environ.get("ASAN_OPTIONS", "")
        env = {"LD_PRELOAD": shim, "ASAN_OPTIONS": (asan + ":" if asan else "") + "verify_asan_link_order=0"}
        run = self.run_without_links([backup_request(json.dumps({"hedef": t})) for t in targets], True, env=env)
        self.assertEqual(envelope(run), [
            failure(f"unable to open database: {t}: Operation not permitted (os error 1)") for t in targets])
        self.assertEqual(os.listdir(folder), [])

    def open_folders_shim(self):
        """A library that, preloaded, gives every folder made through mkdirat the mode 0777."""
        source = os.path.join(self.dir, "acik_klasor.c")
        library = os.path.join(self.dir, "acik_klasor.so")
        with open(source, "w", encoding="utf-8") as f:
            f.write("""#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
int mkdirat(int at, const char* path, mode_t mode) {
  int (*real)(int, const char*, mode_t) = (int (*)(int, const char*, mode_t))dlsym(RTLD_NEXT, "mkdirat");
  int made = real(at, path, mode);
  if (made == 0) fchmodat(at, path, 0777, 0);
  return made;
}
""")
        built = subprocess.run(["cc", "-shared", "-fPIC", "-o", library, source, "-ldl"], capture_output=True,
                               text=True, timeout=120)
        self.assertEqual(built.returncode, 0, built.stderr)
        os.unlink(source)
        return library

    def test_a_kill_during_a_backup_without_links_leaves_at_most_its_private_folder(self):
        # Where neither links nor files without a name can be made, the copy is written in a
        # private folder in the target's folder: a kill may leave that folder, the user's alone,
        # with the copy whole or in part, until the user removes it; nothing else but a whole
        # backup. A backup beside such folders is made as any other.
        if ON_WINDOWS:
            self.skipTest("the private folder is the Linux build's way")
        self.need_refused_links()
        stored = stored_row(self.make_store(16 * MIB))
        folder = os.path.join(self.dir, "yedekler")
        target = os.path.join(folder, "yedek.db")
        os.makedirs(folder)

        def private_folders():
            """What is left beside the target, each checked to be a private folder as a kill leaves."""
            left = set(os.listdir(folder)) - {"yedek.db"}
            for name in left:
                path = os.path.join(folder, name)
                info = os.lstat(path)
                self.assertTrue(name.startswith(".tmp") and len(name) == len(".tmpXXXXXX"), name)
                self.assertTrue(stat.S_ISDIR(info.st_mode), name)
                self.assertEqual(stat.S_IMODE(info.st_mode), 0o700, name)
                inside = os.listdir(path)
                self.assertLessEqual(len(inside), 1, inside)
                for entry in inside:
                    self.assertTrue(stat.S_ISREG(os.lstat(os.path.join(path, entry)).st_mode), entry)
            return left

        chance, done, killed = random.Random(11), 0, 0
        for _ in range(10):
            backup = self.start_without_links(True)
            backup.stdin.write(frame(backup_request(json.dumps({"hedef": host_path(target)}))))
            backup.stdin.flush()
            time.sleep(chance.uniform(0.02, 0.3))
            backup.kill()
            backup.communicate(timeout=60)
            private_folders()
            if os.path.exists(target):
                self.assertEqual(row_of_bytes(target), stored)
                os.unlink(target)
                done += 1
            else:
                killed += 1
        self.assertGreater(killed, 0)
        left = private_folders()
        run = self.run_without_links([backup_request(json.dumps({"hedef": host_path(target)}))], True)
        self.assertEqual(envelope(run), [made(host_path(target))])
        self.assertEqual(row_of_bytes(target), stored)
        self.assertEqual(private_folders(), left)
        self.assertEqual(sorted(os.listdir(self.config_dir)), ["config.lock", "zizodu.db"])
        print(f"{killed} backups killed, {len(left)} private folders left, {done} done before the kill")

    def test_a_store_over_the_bound_has_a_text_of_its_own(self):
        self.make_store(64 * MIB + 1)
        target = host_path(os.path.join(self.dir, "yedek.db"))
        run = self.run_frames(backup_request(json.dumps({"hedef": target})), args=MANAGEMENT, timeout=120)
        self.assertEqual(envelope(run), [
            failure("Ayarlar yedeklenemeyecek kadar büyük: veritabanı 67108864 bayttan büyük.")])
        self.assertEqual(sorted(os.listdir(self.dir)), ["ayar"])

    def test_a_missing_folder_fails_in_sqlite_and_creates_nothing(self):
        target = host_path(os.path.join(self.dir, "yok", "yedek.db"))
        (reply,) = envelope(self.run_frames(backup_request(json.dumps({"hedef": target})), args=MANAGEMENT))
        self.assertFalse(reply["ok"])
        self.assertTrue(reply["hata"].startswith("unable to open database"), reply["hata"])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "yok")))

    def test_a_file_or_fifo_in_place_of_the_folder_is_refused_at_once(self):
        with open(os.path.join(self.dir, "dosya"), "wb"):
            pass
        os.mkfifo(os.path.join(self.dir, "boru"))
        targets = [host_path(os.path.join(self.dir, name, "yedek.db")) for name in ("dosya", "boru")]
        run = self.run_frames(*[backup_request(json.dumps({"hedef": t})) for t in targets], args=MANAGEMENT, timeout=60)
        self.assertEqual(envelope(run), [failure("unable to open database: " + t) for t in targets])
        self.assertEqual(sorted(os.listdir(self.dir)), ["ayar", "boru", "dosya"])


if __name__ == "__main__":
    main()
