"""The protocol page (docs/protocol.md) against the built host: every example block runs in a
host process of its own and must get the replies the page shows, and every action of the
page's table has an example.

A block is fenced as ```frames, optionally followed by setup words: `virtual-printer` (a
loopback test printer as LUMBEX_VIRTUAL_PRINTER), `yonetim` (the marker argument --yonetim),
`bozuk-ayar` (a config.json that is not JSON in the settings folder). `-->` lines are request
bodies, `<--` lines the replies. In a reply, "timestamp":T is any time stamp and <time>, <pid>
any number, <text> any text of a JSON string, <port> the virtual printer's port; <settings> is
the settings folder, in requests too.

The page's table of actions is checked against the host's own table (the rows of
host/src/actions/action_table.cpp, each of which the built host must know): the same actions,
each at the steps its stage gives."""
import json
import os
import re
import sys

from hostlib import ON_WINDOWS, HostTest, base_env, frame, main, run_host

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from loopback_printer import LoopbackPrinter  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PAGE = os.path.join(ROOT, "docs", "protocol.md")
ACTION_TABLE = os.path.join(ROOT, "host", "src", "actions", "action_table.cpp")
SETUPS = {"virtual-printer", "yonetim", "bozuk-ayar"}


def read_page():
    with open(PAGE, encoding="utf-8") as f:
        return f.read()


def example_blocks(text):
    """(line number, setup words, requests, replies) of every ```frames block."""
    blocks = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        fence = re.fullmatch(r"```frames((?: [a-z-]+)*)", lines[i])
        if not fence:
            i += 1
            continue
        start, words = i + 1, fence.group(1).split()
        requests, replies = [], []
        i += 1
        while lines[i] != "```":
            prefix, body = lines[i][:4], lines[i][4:]
            if prefix == "--> ":
                requests.append(body)
            elif prefix == "<-- ":
                replies.append(body)
            else:
                raise AssertionError(f"docs/protocol.md:{i + 1}: not a frame line: {lines[i]!r}")
            i += 1
        blocks.append((start, words, requests, replies))
        i += 1
    return blocks


def reply_pattern(expected, settings, port):
    """The expected reply as a regular expression over the bytes' text."""
    parts = re.split(r'("timestamp":T|<time>|<pid>|<text>|<port>|<settings>)', expected)
    pattern = ""
    for part in parts:
        if part == '"timestamp":T':
            pattern += r'"timestamp":\d+'
        elif part in ("<time>", "<pid>"):
            pattern += r"\d+"
        elif part == "<text>":
            pattern += r'(?:[^"\\]|\\.)*'
        elif part == "<port>":
            pattern += str(port)
        elif part == "<settings>":
            pattern += re.escape(settings)
        else:
            pattern += re.escape(part)
    return pattern


def table_rows(text):
    """(action names, step text) of each row of the page's table of actions, names taken from
    the first column's backquoted words."""
    rows = []
    in_table = False
    for line in text.splitlines():
        if line.startswith("| action | step |"):
            in_table = True
            continue
        if in_table:
            if not line.startswith("|"):
                break
            cells = [cell.strip() for cell in line.split("|")[1:-1]]
            if set(cells[0]) <= {"-"}:
                continue
            rows.append((re.findall(r"`([a-z_0-9]+)`", cells[0]), cells[1]))
    return rows


def table_actions(text):
    """The action names in the first column of the page's table of actions."""
    return [name for names, _ in table_rows(text) for name in names]


def source_rows(source, array, row):
    """The rows of the C++ array `array` in the source, each matched by the regular expression
    `row` (its groups returned); a line of the array that is neither a row, a comment nor blank
    fails, so that no row can be missed."""
    start = re.search(r"constexpr \w+ " + array + r"\[\] = \{\n", source)
    assert start, f"action_table.cpp: no array {array}"
    rows = []
    for line in source[start.end():].splitlines():
        line = line.strip()
        if line == "};":
            return rows
        if not line or line.startswith("//"):
            continue
        match = re.fullmatch(row, line)
        assert match, f"action_table.cpp: not a row of {array}: {line!r}"
        rows.append(match.groups())
    raise AssertionError(f"action_table.cpp: {array} does not end")


def host_actions():
    """{name: stage} of the table of actions and the names the virtual printer answers itself,
    read from the host's source."""
    with open(ACTION_TABLE, encoding="utf-8") as f:
        source = f.read()
    stages = dict(source_rows(source, "actions_by_stage", r'\{"([a-z_0-9]+)", Stage::([a-z_]+), actions::[a-z_0-9]+\},'))
    virtual = {name for (name,) in source_rows(
        source, "virtual_printer_actions", r'\{"([a-z_0-9]+)", actions::virtual_printer::[a-z_0-9]+\},')}
    return stages, virtual


# The page's step of each stage of the host's table; the virtual printer's own answers are step 4.
STEP_OF_STAGE = {"before_gate": "1", "print_job": "3", "printer": "5", "basic": "6"}


class ProtocolPage(HostTest):
    def setUp(self):
        super().setUp()
        if ON_WINDOWS:
            self.skipTest("the page's examples were made with the Linux build")

    def run_block(self, base, words, requests):
        """The block's requests in one host process with folders of its own under `base`."""
        settings = os.path.join(base, "ayar")
        for folder in (settings, os.path.join(base, "Roaming"), os.path.join(base, "Local")):
            os.makedirs(folder)
        if "bozuk-ayar" in words:
            with open(os.path.join(settings, "config.json"), "w", encoding="utf-8") as f:
                f.write("{bozuk")
        env = base_env(settings, APPDATA=os.path.join(base, "Roaming"), LOCALAPPDATA=os.path.join(base, "Local"))
        args = ["--yonetim"] if "yonetim" in words else ["chrome-extension://kapolimbenjofadigecphanblokimjep/"]
        stdin = b"".join(frame(r.replace("<settings>", settings)) for r in requests)
        if "virtual-printer" in words:
            with LoopbackPrinter(preview=False) as printer:
                env["LUMBEX_VIRTUAL_PRINTER"] = printer.address
                return run_host(stdin, env, args=args), settings, printer.port
        return run_host(stdin, env, args=args), settings, None

    def test_every_example_block_gets_its_replies(self):
        blocks = example_blocks(read_page())
        self.assertTrue(blocks)
        for line, words, requests, replies in blocks:
            with self.subTest(line=line):
                self.assertEqual(set(words) - SETUPS, set())
                run, settings, port = self.run_block(os.path.join(self.dir, f"block-{line}"), words, requests)
                self.assertEqual(run.returncode, 0, run.stderr)
                got = [r.decode("utf-8") for r in run.replies]
                self.assertEqual(len(got), len(replies), got)
                for expected, actual in zip(replies, got):
                    self.assertRegex(actual, "^" + reply_pattern(expected, settings, port) + "$")

    def test_every_action_of_the_table_has_an_example(self):
        text = read_page()
        actions = table_actions(text)
        self.assertIn("baski_png", actions)
        asked = set()
        for _, _, requests, _ in example_blocks(text):
            for request in requests:
                asked.update(re.findall(r'"action":"([a-z_0-9]+)"', request))
                asked.update(re.findall(r'^\["([a-z_0-9]+)"', request))
        self.assertEqual([a for a in actions if a not in asked], [])
        self.assertIn("greeting", asked)  # a custom reply command


    def test_the_table_holds_the_actions_of_the_host_at_their_steps(self):
        stages, virtual = host_actions()
        self.assertIn("baski_png", stages)
        self.assertLessEqual(virtual, set(stages))
        page = {}
        for names, step in table_rows(read_page()):
            for name in names:
                self.assertNotIn(name, page, "a second row of the page")
                page[name] = step
        self.assertEqual(sorted(set(stages) - set(page)), [], "actions without a row on the page")
        self.assertEqual(sorted(set(page) - set(stages)), [], "rows on the page that the host has no action for")
        for name, stage in stages.items():
            steps = sorted({STEP_OF_STAGE[stage]} | ({"4"} if name in virtual else set()))
            self.assertEqual(page[name], ", ".join(steps), name)

    def test_the_built_host_knows_every_action_of_the_page(self):
        names = table_actions(read_page())
        base = self.dir
        for folder in ("ayar", "Roaming", "Local"):
            os.makedirs(os.path.join(base, folder))
        env = base_env(os.path.join(base, "ayar"), APPDATA=os.path.join(base, "Roaming"),
                       LOCALAPPDATA=os.path.join(base, "Local"))
        stdin = b"".join(frame(json.dumps({"action": name, "_messageId": name})) for name in names + ["yazdir"])
        run = run_host(stdin, env)
        self.assertEqual(run.returncode, 0, run.stderr)
        results = {reply["_messageId"]: reply["result"] for reply in map(json.loads, run.replies)}
        self.assertEqual(results.pop("yazdir"), "Unknown action: yazdir")
        self.assertEqual([name for name in names if results[name] == f"Unknown action: {name}"], [])


if __name__ == "__main__":
    main()
