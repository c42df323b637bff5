"""A file system without hard links, as FAT32 and exFAT are, for a host the tests start: a seccomp
filter, installed in the child between fork and exec (subprocess's preexec_fn), makes `link` and
`linkat` fail with EPERM, as vfat answers (or with another error, as a volume or a security module
that refuses links may; a `linkat` that follows a link, as one through /proc does, may be given an
error of its own), optionally `open` and `openat` with O_TMPFILE fail with EOPNOTSUPP, as a file
system that cannot make a file without a name answers, and optionally `renameat2` fail, as a file
system that cannot rename without replacing answers (EINVAL). Every other call, and every call of
another architecture than x86_64, passes.

Under Wine the links are made by the wineserver, not by the host's process: `PrivateWinePrefix`
copies the prepared prefix, so that the host started with the filter starts a wineserver of its
own for the copy, which inherits the filter.

Run as a program, it starts a command under the filter:
    refused_links.py [--unnamed-files] [--link-error E] [--followed-link-error E] [--rename-error E]
                     -- COMMAND [ARG...]
where each E is an errno name (EPERM, EACCES, ...)."""
import contextlib
import ctypes
import errno
import os
import platform
import shlex
import shutil
import subprocess
import tempfile
import time

PR_SET_NO_NEW_PRIVS = 38
PR_SET_SECCOMP = 22
SECCOMP_MODE_FILTER = 2
SECCOMP_RET_ALLOW = 0x7FFF0000
SECCOMP_RET_ERRNO = 0x00050000
AUDIT_ARCH_X86_64 = 0xC000003E
# x86_64 system call numbers.
NR_OPEN, NR_LINK, NR_OPENAT, NR_LINKAT, NR_RENAMEAT2 = 2, 86, 257, 265, 316
O_TMPFILE_BIT = 0o20000000  # __O_TMPFILE; O_TMPFILE adds O_DIRECTORY to it
AT_SYMLINK_FOLLOW = 0x400

# Classic BPF: the opcodes used here.
LD_W_ABS = 0x20  # BPF_LD | BPF_W | BPF_ABS
JEQ_K = 0x15  # BPF_JMP | BPF_JEQ | BPF_K
JSET_K = 0x45  # BPF_JMP | BPF_JSET | BPF_K
RET_K = 0x06  # BPF_RET | BPF_K

# struct seccomp_data: int nr; __u32 arch; __u64 instruction_pointer; __u64 args[6];
NR_OFFSET, ARCH_OFFSET = 0, 4


def low_word_of_argument(index):
    """The offset of the low 32 bits of a call's argument (little-endian)."""
    return 16 + 8 * index


SUPPORTED = platform.machine() == "x86_64" and platform.system() == "Linux"


class SockFilter(ctypes.Structure):
    _fields_ = [("code", ctypes.c_ushort), ("jt", ctypes.c_ubyte), ("jf", ctypes.c_ubyte), ("k", ctypes.c_uint)]


class SockFprog(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.POINTER(SockFilter))]


def jump(labels, pc, label):
    """The offset of a jump from instruction `pc` to `label`; None goes on with the next one."""
    return 0 if label is None else labels[label] - pc - 1


def assemble(lines):
    """Instructions as (opcode, k, jump if true, jump if false) with labels for the jumps, and
    strings as labels of the next instruction, into sock_filter entries."""
    labels, pc = {}, 0
    for line in lines:
        if isinstance(line, str):
            labels[line] = pc
        else:
            pc += 1
    program, pc = [], 0
    for line in lines:
        if isinstance(line, str):
            continue
        code, k, true, false = line
        program.append((code, jump(labels, pc, true), jump(labels, pc, false), k))
        pc += 1
    return program


def filter_program(unnamed_files_refused, link_error=errno.EPERM, followed_link_error=None, rename_error=None):
    followed_link_error = link_error if followed_link_error is None else followed_link_error
    lines = [
        (LD_W_ABS, ARCH_OFFSET, None, None),
        (JEQ_K, AUDIT_ARCH_X86_64, None, "allow"),
        (LD_W_ABS, NR_OFFSET, None, None),
        (JEQ_K, NR_LINK, "no_link", None),
        (JEQ_K, NR_LINKAT, "linkat", None),
    ]
    if rename_error is not None:
        lines += [(JEQ_K, NR_RENAMEAT2, "no_rename", None)]
    if unnamed_files_refused:
        lines += [
            (JEQ_K, NR_OPEN, None, "openat"),
            (LD_W_ABS, low_word_of_argument(1), None, None),
            (JSET_K, O_TMPFILE_BIT, "no_unnamed_file", "allow"),
            "openat",
            (JEQ_K, NR_OPENAT, None, "allow"),
            (LD_W_ABS, low_word_of_argument(2), None, None),
            (JSET_K, O_TMPFILE_BIT, "no_unnamed_file", "allow"),
        ]
    lines += [
        "allow",
        (RET_K, SECCOMP_RET_ALLOW, None, None),
        # linkat(olddirfd, oldpath, newdirfd, newpath, flags)
        "linkat",
        (LD_W_ABS, low_word_of_argument(4), None, None),
        (JSET_K, AT_SYMLINK_FOLLOW, None, "no_link"),
        (RET_K, SECCOMP_RET_ERRNO | followed_link_error, None, None),
        "no_link",
        (RET_K, SECCOMP_RET_ERRNO | link_error, None, None),
        "no_unnamed_file",
        (RET_K, SECCOMP_RET_ERRNO | errno.EOPNOTSUPP, None, None),
        "no_rename",
        (RET_K, SECCOMP_RET_ERRNO | (rename_error or 0), None, None),
    ]
    return assemble(lines)


def refusing(unnamed_files_refused, then=None, **errors):
    """A preexec_fn that installs the filter (after `then`, another preexec_fn, if given); `errors`
    are filter_program's. Everything it needs is made here, in the parent: the child only calls
    prctl twice."""
    if not SUPPORTED:
        raise RuntimeError("the filter of links is made for x86_64 Linux")
    libc = ctypes.CDLL(None, use_errno=True)
    prctl = libc.prctl
    prctl.argtypes = [ctypes.c_int, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    program = filter_program(unnamed_files_refused, **errors)
    entries = (SockFilter * len(program))(*[SockFilter(*entry) for entry in program])
    fprog = SockFprog(len(program), ctypes.cast(entries, ctypes.POINTER(SockFilter)))

    def install():
        if then is not None:
            then()
        if prctl(PR_SET_NO_NEW_PRIVS, 1, None, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "prctl(PR_SET_NO_NEW_PRIVS)")
        if prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.addressof(fprog), 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "prctl(PR_SET_SECCOMP)")

    install.keep = (entries, fprog, prctl)
    return install


class PrivateWinePrefix:
    """A copy of the prepared Wine prefix (WINEPREFIX) in a temporary folder, for hosts whose
    wineserver must be one of their own; on leaving, that wineserver is ended and the copy and the
    server's folder removed."""

    def __init__(self, runner):
        self.source = os.environ["WINEPREFIX"]
        loader = shlex.split(runner)[0]
        beside = os.path.join(os.path.dirname(loader), "wineserver")
        self.wineserver = beside if os.path.exists(beside) else "wineserver"
        self.prefix = os.path.join(tempfile.mkdtemp(prefix="lumbex-wine-"), "prefix")
        self.seconds = 0.0

    def env(self, env):
        return dict(env, WINEPREFIX=self.prefix)

    def __enter__(self):
        start = time.monotonic()
        # The prepared prefix's server may save its registry meanwhile (a new file renamed over
        # the old one), which cp can find gone: then the copy is made again.
        for attempt in range(3):
            copied = subprocess.run(["cp", "-a", self.source, self.prefix], capture_output=True, timeout=120)
            if copied.returncode == 0:
                break
            shutil.rmtree(self.prefix, ignore_errors=True)
        else:
            raise RuntimeError(f"the Wine prefix was not copied: {copied.stderr.decode(errors='replace')}")
        # Debian's Wine keeps in the prefix the name of the folder under /tmp that holds its
        # servers' sockets: without the copied one, the copy's server makes a folder of its own.
        with contextlib.suppress(FileNotFoundError):
            os.unlink(os.path.join(self.prefix, "wineserver"))
        self.seconds = time.monotonic() - start
        return self

    def __exit__(self, *exc):
        env = dict(os.environ, WINEPREFIX=self.prefix)
        subprocess.run([self.wineserver, "-k"], env=env, capture_output=True, timeout=30)
        subprocess.run([self.wineserver, "-w"], env=env, capture_output=True, timeout=30)
        try:
            with open(os.path.join(self.prefix, "wineserver"), encoding="utf-8") as f:
                server_folder = f.read().strip()
        except FileNotFoundError:
            server_folder = ""
        if server_folder.startswith("wine-") and "/" not in server_folder:
            shutil.rmtree(os.path.join("/tmp", server_folder), ignore_errors=True)
        shutil.rmtree(os.path.dirname(self.prefix), ignore_errors=True)


def main(argv):
    import argparse

    parser = argparse.ArgumentParser(description="Runs a command where links are refused.")
    parser.add_argument("--unnamed-files", action="store_true", help="refuse files without a name too")
    parser.add_argument("--link-error", default="EPERM")
    parser.add_argument("--followed-link-error")
    parser.add_argument("--rename-error")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args(argv)
    code = lambda name: None if name is None else getattr(errno, name)
    refusing(args.unnamed_files, link_error=code(args.link_error), followed_link_error=code(args.followed_link_error),
             rename_error=code(args.rename_error))()
    os.execvp(args.command[0], args.command)


if __name__ == "__main__":
    import sys

    main(sys.argv[1:])
