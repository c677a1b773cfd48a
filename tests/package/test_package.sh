#!/usr/bin/env bash
# The Debian package as a user gets it: builds it with scripts/package (from
# the build folder the last package build left, where there is one), lets
# lintian judge it (any error or warning fails), installs it with dpkg into a
# throw-away root whose package database is a copy of this machine's (so
# dpkg checks the dependencies against what is really installed), checks
# what landed where, starts the installed program in a real X window, and
# removes the package again.
#   tests/package/test_package.sh [--no-build]   (--no-build: test build/package as it is)
set -euo pipefail
cd "$(dirname "$0")/../.."

. tests/package/checks.sh

[ "${1:-}" = --no-build ] || scripts/package --reuse

version=$(scripts/release-version)
arch=$(dpkg --print-architecture)
deb="build/package/ruvello_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "FAILED: no $deb"; exit 1; }

# -- lintian ---------------------------------------------------------------
check "the lintian check fails on a lintian error, a crash and a missing lintian" \
    tests/package/test_lintian_check.sh
check "lintian reports no error and no warning" lintian_clean "$deb"
root=$(mktemp -d /tmp/ruvello-root.XXXXXX)
trap 'rm -rf "$root"' EXIT

# -- installing into a throw-away root --------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: unpacking with dpkg -x instead of installing"
    dpkg -x "$deb" "$root"
else
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
    # Empty file lists: the other packages' files are not in this root, and
    # dpkg need not warn about each.
    for list in /var/lib/dpkg/info/*.list; do
        : >"$root/var/lib/dpkg/info/${list##*/}"
    done
    touch "$root/var/lib/dpkg/available"
    check "dpkg installs the package, its dependencies met" \
        dpkg --root="$root" --log=/dev/null -i "$deb"
    check "the installed files match their checksums" dpkg --root="$root" --verify ruvello
fi

app_id=org.ruvello.Ruvello
share="$root/usr/share"
check "the program is installed and executable" test -x "$root/usr/bin/ruvello"
for file in "applications/$app_id.desktop" "metainfo/$app_id.metainfo.xml" \
    "icons/hicolor/scalable/apps/$app_id.svg" man/man1/ruvello.1.gz \
    doc/ruvello/copyright doc/ruvello/changelog.gz; do
    check "installed: /usr/share/$file" test -s "$share/$file"
done
# Every size the build draws, window icon and theme-only, from their one list.
icon_sizes=$(sed -n 's/^\(window\|theme-only\) //p' resources/icon-sizes.txt)
check "the icon sizes are listed" test -n "$icon_sizes"
for size in $icon_sizes; do
    png="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    check "installed: the icon as a ${size} x ${size} PNG" /usr/bin/python3 -c '
import struct, sys
header = open(sys.argv[1], "rb").read(24)
size = int(sys.argv[2])
sys.exit(header[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", header[16:]) != (size, size))
' "$png" "$size"
done
check "the installed desktop file validates" desktop-file-validate "$share/applications/$app_id.desktop"
check "the installed tree's metadata, launcher and icon validate together" \
    appstreamcli validate-tree --no-net "$root"
# The build names its release in an entry of its own above the tree's.
changelog_is_the_trees() {
    local installed=$root/changelog
    zcat "$share/doc/ruvello/changelog.gz" >"$installed"
    [ "$(dpkg-parsechangelog -l "$installed" -S Version)" = "$version" ] &&
        [ "$(dpkg-parsechangelog -l "$installed" -S Distribution)" = \
            "$(scripts/release-version --codename)" ] &&
        tail -n "$(wc -l <debian/changelog)" "$installed" | cmp - debian/changelog
}
check "the installed changelog is debian/changelog under an entry for this release" \
    changelog_is_the_trees

# -- the installed program in a real X window --------------------------------
check "the installed program shows its window on X and closes with status 0" \
    /usr/bin/python3 tests/xvfb/test_real_window.py --program "$root/usr/bin/ruvello" \
    RealWindowTest.test_startup_and_close

# -- removing ----------------------------------------------------------------
if [ "$(id -u)" -eq 0 ]; then
    check "dpkg purges the package" dpkg --root="$root" --log=/dev/null --purge ruvello
    nothing_left() { [ -z "$(find "$root/usr" -type f 2>/dev/null)" ]; }
    check "purging leaves no file behind" nothing_left
fi

checks_end "package"
