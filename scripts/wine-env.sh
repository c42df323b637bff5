# Sourced: a private, disposable Wine prefix with a persistent server, ended on exit.
wine_tmp=$(mktemp -d)
export WINEPREFIX=$wine_tmp/prefix HOME=$wine_tmp/home WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d WINEARCH=win64
mkdir -p "$HOME" "$WINEPREFIX"
wine_cleanup() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_tmp"
}
trap wine_cleanup EXIT
/usr/lib/wine/wineserver -p 2>/dev/null
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
/usr/lib/wine/wine64 winecfg -v win10 >/dev/null 2>&1
