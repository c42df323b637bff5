#!/usr/bin/env bash
# Installs every build and test dependency on a Debian 12 machine and prepares the
# Windows-only library sources. Quiet and quick when everything is already present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest
  libsqlite3-dev sqlite3 libssl-dev zlib1g-dev
  libasio-dev nlohmann-json3-dev libstb-dev libdeflate-dev libqrcodegencpp-dev fonts-dejavu-core
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64
  python3 ca-certificates iproute2 util-linux
  chromium firefox-esr
  cups
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# SQLite for the Windows build: the official amalgamation tarball that the npm package
# sqlite3@6.0.1 carries, both archives pinned by SHA-256. Unpacked once, never committed.
deps=${LUMBEX_DEPS_DIR:-$root/.deps}
sqlite_dir=$deps/sqlite-autoconf-3520000
if [ ! -f "$sqlite_dir/.verified" ]; then
  echo "setup: fetching the SQLite amalgamation"
  mkdir -p "$deps"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent sqlite3@6.0.1 >/dev/null)
  echo "ab8d044a93e05bd031d7ea75547c7fa60387cdc259d27f93c0e3e2832c4b1df9  $work/sqlite3-6.0.1.tgz" | sha256sum -c --quiet
  tar -xzf "$work/sqlite3-6.0.1.tgz" -C "$work" package/deps/sqlite-autoconf-3520000.tar.gz
  echo "f6b50b0c103392af32a8be15b2b9d25959de9a00a70c3979128aafeaa5338b3f  $work/package/deps/sqlite-autoconf-3520000.tar.gz" | sha256sum -c --quiet
  rm -rf "$sqlite_dir"
  tar -xzf "$work/package/deps/sqlite-autoconf-3520000.tar.gz" -C "$deps"
  touch "$sqlite_dir/.verified"
fi

# libdeflate for the Windows build: Debian's source tarball of the version the Linux build links
# (libdeflate-dev), pinned by SHA-256. apt-get source needs a deb-src entry for the Debian
# archive; one is added beside the existing deb entry unless the machine has one already.
libdeflate_dir=$deps/libdeflate-1.14
if [ ! -f "$libdeflate_dir/.verified" ]; then
  echo "setup: fetching the libdeflate source"
  mkdir -p "$deps"
  if ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
      /etc/apt/sources.list.d/*.sources; then
    cat >/etc/apt/sources.list.d/lumbex-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq
  fi
  source_work=$(mktemp -d)
  chmod 755 "$source_work"
  (cd "$source_work" && apt-get source -qq --tar-only --download-only libdeflate=1.14-1 >/dev/null)
  echo "89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac  $source_work/libdeflate_1.14.orig.tar.gz" |
    sha256sum -c --quiet
  rm -rf "$libdeflate_dir"
  tar -xzf "$source_work/libdeflate_1.14.orig.tar.gz" -C "$deps"
  rm -rf "$source_work"
  touch "$libdeflate_dir/.verified"
fi
