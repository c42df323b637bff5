"""Names and values that are not valid Unicode: the settings folder, APPDATA, LOCALAPPDATA,
SystemRoot, a browser's registry value and the command line. Every entry point answers with its
own text and the host goes on; none of them ends the process.

On Linux such a value holds the byte 0xFF. The Windows build gets an unpaired surrogate (U+D800)
through the wide launcher (tests/launcher), since Wine makes every value it takes from the Unix
side valid UTF-16. Wine cannot make a file name with an unpaired surrogate either, so there a
folder is written <base>\\x<U+D800>\\..\\<name>: Windows drops the ".." together with the name
before it, so the folder is <base>\\<name>, while the value itself is still not Unicode."""
import json
import os
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostlib  # noqa: E402
from hostlib import ON_WINDOWS, HostTest, base_env, frame, host_path, legacy_settings, main  # noqa: E402

LAUNCHER = os.environ.get("LUMBEX_WIDE_LAUNCHER", "")
BROWSER_ARGS = ("chrome-extension://kapolimbenjofadigecphanblokimjep/",)
MANAGEMENT = ("--yonetim",)
SHOWN = "\ufffd"  # how a unit that is not Unicode shows in a text
SEP = "\\" if ON_WINDOWS else "/"
CHROME_KEY = "Software\\Google\\Chrome\\NativeMessagingHosts\\com.vesmiro.lumbex"

NO_DATABASE = "Deroro SQLite açılamadı: veritabanı yolu UTF-8 metne çevrilemiyor"
NO_APPDATA = "APPDATA environment variable bulunamadı"
NO_HOST_COPY = "Host kopyasının yolu geçerli Unicode değil; tarayıcı kaydı yapılamadı."
NOT_MANAGEMENT = "Bu işlem yalnız native yönetim ekranından yapılır."
NOT_NORMAL = "Host kurulumu yalnız normal native yönetim ekranından yapılır."
PONG = '{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":%s}'


def request(action, data=None, message_id=None):
    body = {"action": action}
    if data is not None:
        body["data"] = data if isinstance(data, str) else json.dumps(data, ensure_ascii=False)
    if message_id is not None:
        body["_messageId"] = message_id
    return json.dumps(body, ensure_ascii=False)


def bad(text_before, text_after=""):
    """A text with a unit that is not Unicode between the two parts, as the run below takes it."""
    return text_before + ("\\u{d800}" if ON_WINDOWS else "\udcff") + text_after


def pong(message_id=None):
    return PONG % ("null" if message_id is None else json.dumps(message_id))


def plain(result, echo=None, message_id=None):
    def text(v):
        return "null" if v is None else json.dumps(v, ensure_ascii=False)
    return ('{"result":' + json.dumps(result, ensure_ascii=False) + ',"timestamp":T,"echo":' + text(echo) +
            ',"system":null,"_messageId":' + text(message_id) + "}")


def envelope(reply):
    return json.loads(json.loads(reply)["result"])


def failure(text):
    return {"hata": text, "ok": False}


def refused(text):
    """The reply text of a failed management or driver action: the compact envelope."""
    return json.dumps(failure(text), ensure_ascii=False, separators=(",", ":"))


class NotUnicode(HostTest):
    def setUp(self):
        super().setUp()
        if ON_WINDOWS and not LAUNCHER:
            self.skipTest("LUMBEX_WIDE_LAUNCHER is not set")
        self.sim = os.path.join(self.dir, "sim")
        self.appdata = os.path.join(self.dir, "appdata")
        self.local = os.path.join(self.dir, "local")
        for d in (self.sim, self.appdata, self.local):
            os.makedirs(d)

    def bad_folder(self, name):
        """A folder whose path is not valid Unicode: (the value for the host, the text it shows as,
        the folder on this machine)."""
        if ON_WINDOWS:
            real = os.path.join(self.dir, name)
            os.makedirs(real, exist_ok=True)
            base = host_path(self.dir) + "\\x"
            return base + "\\u{d800}\\..\\" + name, base + SHOWN + "\\..\\" + name, real
        real = os.path.join(self.dir, name + "\udcff")
        os.makedirs(real, exist_ok=True)
        return real, os.path.join(self.dir, name + SHOWN), real

    def env(self, **extra):
        """Normal folders for everything: APPDATA, LOCALAPPDATA, no LUMBEX_CONFIG_DIR."""
        return base_env(None, LUMBEX_SIM_DIR=host_path(self.sim), APPDATA=host_path(self.appdata),
                        LOCALAPPDATA=host_path(self.local), **extra)

    def run_with(self, *bodies, env, wide=(), registry=(), args=BROWSER_ARGS, cwd=None, program=None):
        """The host with the frames on its input; `wide` and `registry` hold values that are not
        Unicode: (name, value) environment pairs and (key, value) default values of HKCU keys."""
        stdin = b"".join(frame(b) for b in bodies)
        if ON_WINDOWS:
            command = shlex.split(hostlib.RUNNER) + [LAUNCHER]
            for name, value in wide:
                command += ["set", name, value]
            for key, value in registry:
                command += ["reg", "32", key, value]
            command += ["--", host_path(hostlib.HOST)] + list(args)
        else:
            env = dict(env)
            env.update(wide)
            if registry:
                self.write_sim_registry(registry)
            command = [program or hostlib.HOST] + list(args)
        done = subprocess.run(command, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                              cwd=cwd, timeout=120)
        return hostlib.Run(done.returncode, done.stdout, done.stderr)

    def write_sim_registry(self, registry):
        keys = {}
        for key, value in registry:
            data = (value + "\0").encode("utf-16-le", "surrogatepass").hex()
            keys[key] = {"": {"type": 1, "hex": data}}
        with open(os.path.join(self.sim, "registry.json"), "w", encoding="utf-8") as f:
            json.dump({"keys": keys}, f)

    def assertMasked(self, run, expected):
        self.maxDiff = None
        self.assertEqual([hostlib.mask(r).decode() for r in run.replies], expected)
        self.assertEqual((run.returncode, run.stderr), (0, b""))

    def test_settings_folder(self):
        # The loop reads max_message_size with the defaults; every action that needs the
        # settings answers with the store's text, and the host goes on.
        value, _, real = self.bad_folder("ayar")
        run = self.run_with(
            request("ping"), request("config", "test_file_access"),
            request("yonetim_durum", message_id="d"), request("surucu_ayari", message_id="s"),
            request("kurulum_esitle", message_id="k"), request("magaza_kur", message_id="m"),
            request("ping", message_id="son"),
            env=self.env(), wide=[("LUMBEX_CONFIG_DIR", value)], args=MANAGEMENT)
        self.assertMasked(run, [
            plain("ERROR: " + NO_DATABASE),
            plain("ERROR: " + NO_DATABASE),
            plain(refused(NO_DATABASE), message_id="d"),
            plain(refused(NO_DATABASE), message_id="s"),
            plain(refused(NO_DATABASE), message_id="k"),
            plain(refused(NOT_NORMAL), message_id="m"),
            plain("ERROR: " + NO_DATABASE, message_id="son"),
        ])
        # The lock file is all there is: no database was made under another name.
        self.assertEqual(os.listdir(real), ["config.lock"])
        self.assertEqual(os.listdir(self.appdata), [])

    def test_appdata(self):
        value, _, real = self.bad_folder("Roaming")
        data = {"eklenti_id": "gobelinapmedkfjocaphinglembodkaf", "tarayici": "edge"}
        run = self.run_with(
            request("ping"), request("config", "test_file_access"), request("yonetim_durum"),
            request("magaza_kur"), request("host_kur", data), request("kurulum_esitle"),
            env=self.env(), wide=[("APPDATA", value)], args=MANAGEMENT)
        self.assertMasked(run, [plain("ERROR: " + NO_APPDATA)] * 2 + [plain(refused(NO_APPDATA))] * 4)
        self.assertEqual(os.listdir(real), [])
        self.assertEqual(os.listdir(self.local), [])

    def test_local_app_data(self):
        value, _, real = self.bad_folder("Local")
        data = {"eklenti_id": "gobelinapmedkfjocaphinglembodkaf", "tarayici": "edge"}
        run = self.run_with(request("yonetim_durum"), request("host_kur", data), request("magaza_kur"),
                            env=self.env(), wide=[("LOCALAPPDATA", value)], args=MANAGEMENT)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        status, host_kur, magaza_kur = (envelope(r) for r in run.replies)
        # The status works: no manifest can name a host copy path that is not Unicode.
        self.assertTrue(status["ok"], status)
        for browser in ("chrome", "edge", "firefox"):
            self.assertFalse(status["veri"]["kurulum"][browser]["guncel"], browser)
        if not ON_WINDOWS:
            self.assertEqual(status["veri"]["kurulum"], {b: {"guncel": False, "izinler": None, "kayit": None}
                                                         for b in ("chrome", "edge", "firefox")})
            self.assertFalse(os.path.exists(os.path.join(self.sim, "registry.json")))
        self.assertEqual((host_kur, magaza_kur), (failure(NO_HOST_COPY), failure(NO_HOST_COPY)))
        self.assertEqual(os.listdir(real), [])
        self.assertFalse(os.path.exists(os.path.join(self.appdata, "LumbexZizodu", "NativeMessaging")))

    def test_registry_value(self):
        value = bad(host_path(os.path.join(self.dir, "yok")), ".json")
        shown = host_path(os.path.join(self.dir, "yok")) + SHOWN + ".json"
        data = {"eklenti_id": "gobelinapmedkfjocaphinglembodkaf", "tarayici": "chrome"}
        run = self.run_with(request("yonetim_durum"), request("kurulum_esitle"), request("host_kur", data),
                            request("yonetim_durum"), env=self.env(), registry=[(CHROME_KEY, value)], args=MANAGEMENT)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        before, synced, host_kur, after = (envelope(r) for r in run.replies)
        chrome = {"guncel": False, "izinler": None, "kayit": shown}
        self.assertEqual(before["veri"]["kurulum"]["chrome"], chrome)
        self.assertEqual(synced["veri"]["kurulum"]["chrome"], chrome)
        self.assertEqual(synced["veri"]["kurulum"]["uyari"],
                         "Otomatik eşitleme tamamlanamadı; yazıcı ayarları korundu. Tarayıcılara Bağla / Onar: "
                         "chrome: Önceki host izinleri geçersiz; kayıt korundu.")
        self.assertFalse(host_kur["ok"])
        self.assertTrue(host_kur["hata"].startswith("Önceki host manifesti okunamadı; kayıt korundu: "), host_kur)
        self.assertEqual(after["veri"]["kurulum"]["chrome"], chrome)
        self.assertFalse(os.path.exists(os.path.join(self.appdata, "LumbexZizodu", "NativeMessaging", "chrome.json")))

    def test_command_line(self):
        cases = [
            ((bad("--kaldir"),), request("ping"), pong()),
            ((bad("", "--kur"),), request("ping"), pong()),
            ((bad("--kur"), bad("--kaldir")), request("ping"), pong()),
            ((bad("--yonetim"),), request("magaza_kur"),
             plain(refused(NOT_MANAGEMENT))),
        ]
        for args, body, expected in cases:
            with self.subTest(args=args):
                run = self.run_with(body, env=self.env(LUMBEX_CONFIG_DIR=host_path(self.config_dir)), args=args)
                self.assertMasked(run, [expected])

    def test_user_and_folders_of_the_system_information(self):
        """USER not Unicode counts as unset (USERNAME is set after Wine's own, so through the
        launcher too); the folders show U+FFFD (Linux only: under Wine neither the current folder
        nor the program can have such a name)."""
        env = self.env(LUMBEX_CONFIG_DIR=host_path(self.config_dir))
        command_dir, program = None, None
        if not ON_WINDOWS:
            _, shown, command_dir = self.bad_folder("calisma")
            program = os.path.join(command_dir, "host")
            shutil.copy(hostlib.HOST, program)
        run = self.run_with(request("system_info"), request("working_directory"), env=env,
                            wide=[("USER", bad("ay", "şe")), ("USERNAME", "kullanıcı")], cwd=command_dir,
                            program=program)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        info, where = (json.loads(r) for r in run.replies)
        self.assertEqual(info["system"]["user"], "kullanıcı")
        if not ON_WINDOWS:
            self.assertEqual(info["system"]["working_directory"], shown)
            self.assertEqual(info["system"]["executable_path"], shown + "/host")
            self.assertEqual(where["result"], "Working Dir: " + shown + "\nExecutable: " + shown + "/host")

    def test_powershell_folder(self):
        """SystemRoot names the folder of PowerShell."""
        printer = {"isim": "POS-58", "surucu_adi": "POS-58", "port_adi": "USB001", "varsayilan_mi": True,
                   "durum": "Ready", "baglanti_turu": "USB", "bluetooth_kimligi": None}
        self.write_legacy(legacy_settings(selected_printer=printer))
        value, _, real = self.bad_folder("Windows")
        env = base_env(self.config_dir)
        if ON_WINDOWS:
            # What answers there is Wine's own stand-in for PowerShell, whatever the folder: the
            # action answers in its envelope and the host goes on.
            run = self.run_with(request("surucu_ayari", message_id="r"), request("ping"), env=env,
                                wide=[("SystemRoot", value)])
            self.assertEqual((run.returncode, run.stderr), (0, b""))
            self.assertEqual(len(run.replies), 2)
            self.assertIn("ok", envelope(run.replies[0]))
            self.assertEqual(json.loads(run.replies[0])["_messageId"], "r")
            self.assertEqual(hostlib.mask(run.replies[1]).decode(), pong())
            return
        folder = os.path.join(real, "System32", "WindowsPowerShell", "v1.0")
        os.makedirs(folder)
        fake = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_powershell.py")
        with open(fake, "rb") as f, open(os.path.join(folder, "powershell.exe"), "wb") as out:
            out.write(f.read())
        os.chmod(os.path.join(folder, "powershell.exe"), 0o755)
        with open(os.path.join(real, "drivers.json"), "w", encoding="utf-8") as f:
            json.dump({"printers": {"POS-58": {"Config:zjTrailingMargin": "zj6mm",
                                               "Config:zjPaperCutting": "Option1"}}}, f)
        run = self.run_with(request("surucu_ayari", message_id="r"), env=env, wide=[("SystemRoot", value)])
        self.assertMasked(run, [plain(
            '{"ok":true,"veri":{"alt_bosluk_mm":6,"destek":true,"kesme":true,"kirp":true,'
            '"secenekler":[3,6,9,12,15,18,21,24,27,30,33,36,39,42,45],"yazici":"POS-58"}}', message_id="r")])


if __name__ == "__main__":
    main()
