# Sourced: a private, disposable Wine prefix whose processes end with the sourcing shell: through
# the trap on exit, and on their own within seconds when the shell is killed.
wine_tmp=$(mktemp -d)
export WINEPREFIX=$wine_tmp/prefix HOME=$wine_tmp/home WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d WINEARCH=win64
mkdir -p "$HOME" "$WINEPREFIX"
wine_cleanup() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_tmp"
}
trap wine_cleanup EXIT
# wineboot starts the server with nowhere to write; the server is not persistent, it ends once the
# last process of the prefix has left.
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
/usr/lib/wine/wine64 winecfg -v win10 >/dev/null 2>&1
# One Wine process that waits for as long as the prefix lives keeps the desktop process
# (explorer.exe /desktop, started above with nowhere to write) alive. Without it Wine ends the
# desktop process a few seconds after the last process leaves and starts it again with the next
# one, handing it that process's standard error: whoever waits for the end of that process's
# output then waits for the desktop process, which lives on while any other process of the
# prefix runs. The keeper is a command prompt reading a pipe whose only writer is a `sleep` that
# this shell starts with a parent-death signal: however the shell ends, killed included, the
# `sleep` dies, the prompt reads the end of its input and leaves, and Wine's own processes and the
# server follow within seconds. A shell that dies before the signal is set would send none, so
# `sleep` starts only if this shell is still its parent once it is set. Both are left out of the
# shell's jobs, so that a `wait` does not wait for them.
wine_shell=$BASHPID
setpriv --pdeathsig KILL sh -c "[ \$PPID = $wine_shell ] && exec sleep infinity" |
  /usr/lib/wine/wine64 cmd.exe >/dev/null 2>&1 &
disown
