#!/usr/bin/env bash
# The package tests' lintian check judged on packages and lintians whose
# verdict is known: it must fail on a package with a lintian error, on a
# lintian that crashes and when lintian is missing, and pass where lintian
# passes. Run by tests/package/test_package.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A package lintian rejects: no copyright file (an error) and a program
# that is no ELF file nor has a manual page.
tree=$work/tree
mkdir -p "$tree/DEBIAN" "$tree/usr/bin"
cat >"$tree/DEBIAN/control" <<'CONTROL'
Package: broken
Version: 1.0
Architecture: all
Maintainer: Nobody <nobody@example.org>
Description: a package lintian rejects
 It has no copyright file.
CONTROL
printf '#!/bin/sh\n' >"$tree/usr/bin/broken"
chmod 755 "$tree/usr/bin/broken"
dpkg-deb --root-owner-group --build "$tree" "$work/broken_1.0_all.deb" >/dev/null

# Stand-ins for lintian: one that crashes before a word, one that passes
# everything; and a PATH holding neither lintian nor a stand-in.
mkdir -p "$work/crashing" "$work/passing" "$work/none"
printf '#!/bin/sh\nexit 2\n' >"$work/crashing/lintian"
printf '#!/bin/sh\nexit 0\n' >"$work/passing/lintian"
chmod 755 "$work/crashing/lintian" "$work/passing/lintian"

real_lintian=yes
command -v lintian >/dev/null || real_lintian=no

# what the check should say | lintian's PATH | expected status | what its
# output must show (so that the row fails for the reason it names)
cases=(
    "fails on a package with a lintian error|$PATH|fail|^E: broken: no-copyright-file"
    "fails when lintian crashes|$work/crashing:$PATH|fail|"
    "fails when lintian is missing|$work/none|fail|lintian is not installed"
    "passes when lintian passes|$work/passing:$PATH|pass|"
)
. tests/package/checks.sh
for row in "${cases[@]}"; do
    IFS='|' read -r what path expected shown <<<"$row"
    if [ "$path" = "$PATH" ] && [ "$real_lintian" = no ]; then
        check "the lintian check $what (lintian is not installed here)" false
        continue
    fi
    # Not "status": check() has a local of that name, which verdict would see.
    outcome=pass
    PATH=$path lintian_clean "$work/broken_1.0_all.deb" >"$work/log" 2>&1 || outcome=fail
    verdict() { [ "$outcome" = "$expected" ] && { [ -z "$shown" ] || grep -q "$shown" "$work/log"; }; }
    verdict || sed 's/^/    /' "$work/log"
    check "the lintian check $what" verdict
done
checks_end "lintian check"
