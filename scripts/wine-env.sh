# Sourced: a private, disposable Wine prefix with a persistent server, ended on exit.
wine_tmp=$(mktemp -d)
export WINEPREFIX=$wine_tmp/prefix HOME=$wine_tmp/home WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d WINEARCH=win64
mkdir -p "$HOME" "$WINEPREFIX"
wine_cleanup() {
  [ -z "${wine_keeper:-}" ] || kill "$wine_keeper" 2>/dev/null || true
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_tmp"
}
trap wine_cleanup EXIT
/usr/lib/wine/wineserver -p 2>/dev/null
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
/usr/lib/wine/wine64 winecfg -v win10 >/dev/null 2>&1
# One Wine process that waits for as long as the prefix lives keeps the desktop process
# (explorer.exe /desktop, started above with nowhere to write) alive. Without it Wine ends the
# desktop process a few seconds after the last process leaves and starts it again with the next
# one, handing it that process's standard error: whoever waits for the end of that process's
# output then waits for the desktop process, which lives on while any other process of the
# prefix runs. The keeper is a command prompt reading a FIFO that only `sleep` writes to; both
# are left out of the shell's jobs, so that a `wait` does not wait for them.
mkfifo "$wine_tmp/keeper"
/usr/lib/wine/wine64 cmd.exe <"$wine_tmp/keeper" >/dev/null 2>&1 &
disown
sleep infinity >"$wine_tmp/keeper" &
wine_keeper=$!
disown
