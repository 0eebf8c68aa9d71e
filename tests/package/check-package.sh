#!/usr/bin/env bash
# Unpacks the built package into a scratch root and runs the programs it installed:
# check-package.sh PACKAGE-FOLDER VERSION
set -euo pipefail
folder="$1"
version="$2"
debs=("$folder"/vyl_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single vyl_${version} package in $folder"; exit 1; }
deb="${debs[0]}"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect EXPECTED COMMAND...: the command's whole output
    local got
    got="$("${@:2}")" || fail "$* exited with $?"
    [ "$got" = "$1" ] || fail "$* printed '$got', not '$1'"
}
expect "vylctl $version" "$root/usr/bin/vylctl" --version
expect "vyl-unit-sim $version" "$root/usr/bin/vyl-unit-sim" --version
expect "vyl $version" env QT_QPA_PLATFORM=offscreen "$root/usr/bin/vyl" --version
"$root/usr/bin/vyl" --help | grep -q '^Usage: vyl \[FILE.dat\]' || fail "vyl --help"

for f in usr/share/applications/vyl.desktop usr/share/mime/packages/vyl.xml \
         usr/share/icons/hicolor/scalable/apps/vyl.svg \
         usr/share/icons/hicolor/48x48/apps/vyl.png usr/share/icons/hicolor/256x256/apps/vyl.png \
         usr/share/man/man1/vyl.1.gz usr/share/man/man1/vylctl.1.gz \
         usr/share/man/man1/vyl-unit-sim.1.gz usr/share/doc/vyl/copyright \
         usr/share/doc/vyl/README.md; do
    [ -s "$root/$f" ] || fail "missing $f"
done
grep -qx 'Exec=vyl %f' "$root/usr/share/applications/vyl.desktop" || fail "desktop Exec"
grep -qx 'MimeType=application/x-vyl-database;' "$root/usr/share/applications/vyl.desktop" ||
    fail "desktop MimeType"
grep -q 'pattern="\*.dat" weight="10"' "$root/usr/share/mime/packages/vyl.xml" || fail "glob weight"
# As a desktop reads them: a valid entry, and a .dat file of the type that entry opens.
desktop-file-validate "$root/usr/share/applications/vyl.desktop" || fail "desktop entry not valid"
XDG_DATA_DIRS="$root/usr/share" update-mime-database "$root/usr/share/mime"
grep -qx '10:application/x-vyl-database:\*.dat' "$root/usr/share/mime/globs2" ||
    fail "*.dat not mapped to application/x-vyl-database"
# Software centres list it from its AppStream metadata, whose release is this version.
metainfo="$root/usr/share/metainfo/com.calvane.vyl.metainfo.xml"
[ -s "$metainfo" ] || fail "missing AppStream metadata"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "AppStream metadata not valid"
grep -q "<release version=\"$version\"" "$metainfo" || fail "AppStream metadata lacks release $version"
# Built as Debian builds its own: lintian finds no hardening to complain of.
hardening="$(lintian --no-cfg -I --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie "$deb" 2>/dev/null || true)"
[ -z "$hardening" ] || fail "lintian: $hardening"
# The dependencies come from the libraries the programs link.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6widgets6 libqt6serialport6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "package $deb installs and runs"
