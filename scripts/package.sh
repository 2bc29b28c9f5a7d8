#!/usr/bin/env bash
# Builds what users download, into dist/:
#   kvdecrypt_<version>_<arch>.deb   the command-line program for Debian and Ubuntu
#   KVDecrypt-<major.minor>-setup.exe the Windows installer (one setup: the 64-bit
#                                    programs on 64-bit Windows, the 32-bit ones on 32-bit Windows)
#   windows-64-bit/, windows-32-bit/ KVDecrypt.exe and kvdecrypt-cli.exe of each width, to copy anywhere
#   KVInstallerHelper.dll            the product line's installers' helper (32-bit)
#   web/kvdecrypt.html               the browser page as one file (opens from disk)
#   web/site/                        the same page as separate files, for a static host
# Usage: scripts/package.sh [deb|windows|web|all]   (default: all)
#        scripts/package.sh windows-test32 OUTDIR   a setup that takes its 32-bit
#          branch on any Windows, from the programs built already (scripts/package.sh
#          windows), for scripts/test-installer.sh; never shipped
# Needs dpkg-dev and lintian for the .deb, nsis for the installer
# (scripts/install-deps.sh installs them).
set -euo pipefail
source "$(dirname "$0")/lib-build.sh"
root=$kv_root
want="${1:-all}"
dist="$root/dist"
mkdir -p "$dist"

say() { printf 'package: %s\n' "$*"; }

# A tree that ./test (or a developer) configured already is used as it is.
configure() {  # dir [cmake args...]
  [ -f "$1/build.ninja" ] || kv_configure "$@"
}

# A version text of base/version.h, the one home of the numbers.
version_define() { sed -n "s/^#define $1 \"\(.*\)\"/\1/p" "$root/base/version.h"; }

# The program states its own version: "kvdecrypt 5.3.0".
program_version() { "$root/build/native/cli/kvdecrypt" --version | awk '{print $2}'; }

# The Debian copyright file carries the licence text of packaging/LICENSE.txt.
debian_copyright() {
  printf '%s\n' \
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    'Upstream-Name: kvdecrypt' \
    'Upstream-Contact: Tolvern Technologies' '' \
    'Files: *' \
    'Copyright: 2026 Tolvern Technologies' \
    'License: KVDecrypt'
  tail -n +4 "$root/packaging/LICENSE.txt" | sed -e 's/^$/./' -e 's/^/ /'
}

build_deb() {
  configure "$root/build/native"
  kv_build "$root/build/native" kvdecrypt >/dev/null
  local version arch stage deb
  version=$(program_version)
  arch=$(dpkg --print-architecture)
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' RETURN
  local pkg="$stage/root"
  install -d -m 755 "$pkg/DEBIAN" "$pkg/usr/bin" "$pkg/usr/share/man/man1" \
    "$pkg/usr/share/bash-completion/completions" "$pkg/usr/share/doc/kvdecrypt"
  install -m 755 -s "$root/build/native/cli/kvdecrypt" "$pkg/usr/bin/kvdecrypt"
  gzip -9n < "$root/packaging/linux/kvdecrypt.1" > "$pkg/usr/share/man/man1/kvdecrypt.1.gz"
  install -m 644 "$root/packaging/linux/kvdecrypt.bash-completion" "$pkg/usr/share/bash-completion/completions/kvdecrypt"
  debian_copyright > "$pkg/usr/share/doc/kvdecrypt/copyright"
  gzip -9n < "$root/packaging/linux/changelog" > "$pkg/usr/share/doc/kvdecrypt/changelog.gz"
  chmod 644 "$pkg/usr/share/man/man1/kvdecrypt.1.gz" "$pkg/usr/share/doc/kvdecrypt/"*

  # Run-time dependencies as the binary's libraries ask for them.
  mkdir -p "$stage/src/debian"
  printf 'Source: kvdecrypt\n\nPackage: kvdecrypt\nArchitecture: any\n' > "$stage/src/debian/control"
  local depends
  depends=$(cd "$stage/src" && dpkg-shlibdeps -O "$pkg/usr/bin/kvdecrypt" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  [ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; return 1; }

  cat > "$pkg/DEBIAN/control" <<CONTROL
Package: kvdecrypt
Version: $version
Architecture: $arch
Maintainer: Tolvern Technologies <support@tolvern.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: decrypter for Kestrelvane .kve containers
 kvdecrypt decrypts the files that the Kestrelvane product line encrypts
 (".kve" containers): single files or whole folder trees, in place or into
 a destination folder, with the passphrase typed once or read from a file.
 Every output is verified before the encrypted file is removed.
CONTROL
  (cd "$pkg" && find usr -type f -exec md5sum {} + | sort -k2 > DEBIAN/md5sums)
  chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"
  deb="$dist/kvdecrypt_${version}_${arch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
  say "built $deb"
  if command -v lintian >/dev/null; then
    # Errors fail the build; warnings are shown.
    lintian --fail-on error "$deb"
    # So does a binary without the distribution's hardening (some of these
    # tags are only informational for lintian).
    local unhardened
    unhardened=$(lintian --display-info --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,hardening-no-relro "$deb")
    if [ -n "$unhardened" ]; then
      echo "$unhardened" >&2
      echo "package: the binary lacks the distribution's hardening" >&2
      return 1
    fi
  else
    echo "package: lintian is not installed; the .deb was not checked" >&2
  fi
}

# The Windows programs of both widths: build/win32 (the tests' 32-bit smoke
# configuration) and build/win64, which ./test configures and builds anyway.
windows_programs() {
  local win32="$root/build/win32" win64="$root/build/win64"
  configure "$win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-i686.cmake" -DKV_SMOKE_ONLY=ON
  kv_build "$win32" KVDecrypt kvdecrypt KVInstallerHelper >/dev/null
  configure "$win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
  kv_build "$win64" KVDecrypt kvdecrypt >/dev/null
}

# The setup's input: the helper, and each width's programs in a folder of its
# own (makensis, like Windows, takes file names without regard to case).
windows_setup() {  # outdir [makensis defines...]
  local outdir=$1; shift
  local stage width
  stage=$(mktemp -d)
  cp "$root/build/win32/dist/KVInstallerHelper.dll" "$stage/"
  for width in 64 32; do
    mkdir "$stage/$width"
    cp "$root/build/win$width/dist/KVDecrypt.exe" "$root/build/win$width/dist/kvdecrypt-cli.exe" "$stage/$width/"
  done
  local version full
  version=$(version_define KV_VERSION_SHORT_TEXT)
  full=$(version_define KV_VERSION_FULL_TEXT)
  makensis -V2 -DVERSION="$version" -DFULL_VERSION="$full" -DDIST="$stage" -DOUTDIR="$outdir" -DLICENSE="$root/packaging/LICENSE.txt" \
    -DICON="$root/resources/win32/kvdecrypt.ico" "$@" "$root/packaging/windows/kvdecrypt.nsi"
  rm -rf "$stage"
}

build_windows() {
  windows_programs
  local width
  # The downloads of earlier versions, which had one width and kvdecrypt.exe.
  rm -f "$dist/KVDecrypt.exe" "$dist/kvdecrypt.exe"
  for width in 64 32; do
    rm -rf "$dist/windows-$width-bit"
    mkdir -p "$dist/windows-$width-bit"
    cp "$root/build/win$width/dist/KVDecrypt.exe" "$root/build/win$width/dist/kvdecrypt-cli.exe" "$dist/windows-$width-bit/"
  done
  cp "$root/build/win32/dist/KVInstallerHelper.dll" "$dist/"
  windows_setup "$dist"
  say "built $dist/KVDecrypt-$(version_define KV_VERSION_SHORT_TEXT)-setup.exe, $dist/windows-64-bit/, $dist/windows-32-bit/"
}

build_web() {
  "$root/scripts/build-web.sh" >/dev/null
  rm -rf "$dist/web"
  mkdir -p "$dist/web"
  cp "$root/build/web/kvdecrypt.html" "$dist/web/kvdecrypt.html"
  cp -r "$root/build/web/site" "$dist/web/site"
  say "$dist/web/kvdecrypt.html, $dist/web/site/"
}

case "$want" in
  deb) build_deb ;;
  windows) build_windows ;;
  windows-test32) windows_setup "${2:?an output folder}" -DTEST_AS_32BIT_WINDOWS ;;
  web) build_web ;;
  all) build_deb; build_windows; build_web ;;
  *) echo "usage: scripts/package.sh [deb|windows|all]" >&2; exit 2 ;;
esac
