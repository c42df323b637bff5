"""Start-up: mode choice from the command line and the virtual printer's configuration."""
import os

from hostlib import HostTest, base_env, frame, main, run_host

PONG = b'{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":null}'
PREFIX = "Sanal yazıcı yapılandırması geçersiz: "


class StartUp(HostTest):
    def test_host_mode_whatever_the_browser_passes(self):
        for args in (["chrome-extension://abc/"], ["chrome-extension://abc/", "--parent-window=0"], ["--yonetim"],
                     ["--KUR"], ["-kur"], ["--kur=1"], ["--kaldir "], ["--kaldır"], ["–-kur"],
                     ["app@lumbex.example"]):
            with self.subTest(args=args):
                run = self.run_frames('{"action":"ping"}', args=args)
                self.assertReplies(run, [PONG.decode()])

    def test_input_already_at_its_end(self):
        run = run_host(b"", base_env(self.config_dir))
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))

    def test_installer_switches_run_the_wizard_and_read_no_frames(self):
        for args in ([], ["--kur"], ["--kaldir"], ["x", "--kur", "--kaldir"]):
            with self.subTest(args=args):
                run = run_host(frame('{"action":"ping"}'), base_env(self.config_dir), args=args)
                self.assertEqual(run.stdout, b"")
                # Nobody answers the wizard's question here (no dialogs), so it ends declined.
                self.assertEqual(run.returncode, 1)

    def test_bad_virtual_printer_ends_the_process_before_any_frame(self):
        cases = [
            ("10.0.0.1:9100", True, "Sanal yazıcı yalnız loopback adresinde çalışır"),
            ("127.0.0.1:0", True, "Sanal yazıcı yalnız loopback adresinde çalışır"),
            ("localhost:9100", True, "IP:port bekleniyor"),
            ("", True, "IP:port bekleniyor"),
            ("127.0.0.1:9100", False, "Sanal test için ayrı LUMBEX_CONFIG_DIR gerekli"),
        ]
        for value, with_folder, reason in cases:
            with self.subTest(value=value):
                env = base_env(self.config_dir if with_folder else None, LUMBEX_VIRTUAL_PRINTER=value)
                run = run_host(frame('{"action":"ping"}'), env)
                self.assertEqual((run.returncode, run.stdout), (0, b""))
                self.assertEqual(run.stderr.decode("utf-8"), PREFIX + reason + "\n")
                self.assertFalse(os.path.exists(self.config_dir))

    def test_relative_settings_folder_is_refused(self):
        env = base_env(None, LUMBEX_VIRTUAL_PRINTER="127.0.0.1:9100", LUMBEX_CONFIG_DIR="goreli")
        run = run_host(frame('{"action":"ping"}'), env, cwd=self.dir)
        self.assertEqual((run.returncode, run.stdout), (0, b""))
        self.assertEqual(run.stderr.decode("utf-8"), PREFIX + "Geliştirme ayar dizini mutlak yol olmalı\n")
        self.assertEqual(os.listdir(self.dir), [])

    def test_virtual_printer_gets_its_own_settings_folder(self):
        env = base_env(self.config_dir, LUMBEX_VIRTUAL_PRINTER="127.0.0.1:9100")
        run = run_host(frame('{"action":"ping","_messageId":"v"}'), env)
        # ping is not the virtual printer's: the basic actions answer it.
        self.assertReplies(run, ['{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":"v"}'])
        self.assertTrue(os.path.exists(os.path.join(self.config_dir, "zizodu.db")))


if __name__ == "__main__":
    main()
