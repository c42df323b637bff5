"""Frame sizes, the end of input, UTF-8 and the limits on requests and replies."""
import struct

from hostlib import MIB, HostTest, base_env, frame, legacy_settings, main, mask, run_host

PONG = '{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":null}'
PING = '{"action":"ping"}'


def padded_ping(size: int) -> str:
    """A ping request of exactly `size` bytes (an unknown key carries the padding)."""
    head, tail = '{"action":"ping","pad":"', '"}'
    return head + "p" * (size - len(head) - len(tail)) + tail


class Framing(HostTest):
    def test_request_sizes_around_one_mebibyte(self):
        run = self.run_frames(padded_ping(MIB), PING)
        self.assertReplies(run, [PONG, PONG])
        # One byte more: the loop ends before the body is read; the frame after it is not answered.
        run = self.run_frames(padded_ping(MIB + 1), PING)
        self.assertReplies(run, [])
        self.assertEqual(run.stderr, b"")

    def test_length_zero_ends_the_loop(self):
        run = run_host(frame(PING) + struct.pack("<I", 0) + frame(PING), base_env(self.config_dir))
        self.assertReplies(run, [PONG])

    def test_stored_limit_of_1024(self):
        self.write_legacy(legacy_settings(max_message_size=1024))
        self.assertReplies(self.run_frames(padded_ping(1024), PING), [PONG, PONG])
        self.assertReplies(self.run_frames(PING, padded_ping(1025), PING), [PONG])

    def test_end_of_input_anywhere(self):
        whole = frame(PING)
        for cut in (0, 1, 3, 4, 5, len(whole) - 1):
            with self.subTest(cut=cut):
                run = run_host(whole + whole[:cut], base_env(self.config_dir))
                self.assertReplies(run, [PONG])
                self.assertEqual(run.stderr, b"")

    def test_body_that_is_not_utf8_ends_the_loop(self):
        for body in (b'{"action":"\xff"}', b'{"action":"\xc3"}', b'{"action":"\xed\xa0\x80"}'):
            with self.subTest(body=body):
                run = run_host(frame(PING) + frame(body) + frame(PING), base_env(self.config_dir))
                self.assertReplies(run, [PONG])

    def test_deeply_nested_request_is_answered_in_band(self):
        run = self.run_frames("[" * MIB, "{" * 1000 + "}" * 1000, '{"action":"ping","_messageId":"after"}')
        self.assertReplies(run, [
            '{"result":"ERROR: Geçersiz mesaj","timestamp":T,"echo":null,"system":null,"_messageId":null}',
            '{"result":"ERROR: Geçersiz mesaj","timestamp":T,"echo":null,"system":null,"_messageId":null}',
            '{"result":"pong","timestamp":T,"echo":null,"system":null,"_messageId":"after"}'])

    def test_reply_of_exactly_one_mebibyte_is_written_one_more_byte_ends_the_loop(self):
        # {"result":"Echo: D","timestamp":TTTTTTTTTT,"echo":"D","system":null,"_messageId":ID}
        # is 17 + D + 14 + 10 + 9 + D + 29 + len(ID) + 1 bytes: with ID null, 84 + 2 D.
        data = "e" * ((MIB - 84) // 2)
        exact = '{"action":"echo","data":"%s"}' % data
        run = self.run_frames(exact, PING)
        self.assertEqual([len(r) for r in run.replies], [MIB, len(PONG) + 9])
        self.assertEqual(mask(run.replies[1]), PONG.encode())
        over = '{"action":"echo","data":"%s","_messageId":"abc"}' % data
        run = self.run_frames(over, PING)
        self.assertReplies(run, [])

    def test_empty_input_ends_quietly(self):
        run = run_host(b"", base_env(self.config_dir))
        self.assertReplies(run, [])
        self.assertEqual(run.stderr, b"")

    def test_reader_that_went_away_ends_the_loop_with_exit_code_0(self):
        import os
        import subprocess
        from hostlib import HOST, RUNNER
        import shlex
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            done = subprocess.run(shlex.split(RUNNER) + [HOST, "chrome-extension://x/"], input=frame(PING) * 3,
                                  stdout=write_end, stderr=subprocess.PIPE, env=base_env(self.config_dir), timeout=120)
        finally:
            os.close(write_end)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_frames_that_arrive_together_are_answered_in_order(self):
        bodies = ['{"action":"echo","data":"%d","_messageId":"%d"}' % (i, i) for i in range(200)]
        run = self.run_frames(*bodies)
        self.assertReplies(run, ['{"result":"Echo: %d","timestamp":T,"echo":"%d","system":null,"_messageId":"%d"}'
                                 % (i, i, i) for i in range(200)])


if __name__ == "__main__":
    main()
