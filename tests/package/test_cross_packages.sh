#!/usr/bin/env bash
# The Raspberry Pi packages: cross-builds the arm64 and armhf packages the
# Debian way (scripts/package [--release R] ARCH), lets the release's own
# lintian judge each (any error or warning fails), and checks that each holds
# a program for its machine and depends on that release's names of the
# machine's libraries.
#   tests/package/test_cross_packages.sh [--release bookworm|trixie] [--no-build] [arm64] [armhf]
# (both architectures when none is named; this machine's release by default)
# --no-build: test the packages scripts/package left as they are.
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() {
    echo "usage: $0 [--release bookworm|trixie] [--no-build] [arm64] [armhf]" >&2
    exit 2
}
build=yes
architectures=()
release=
package_options=()
packages=build/package
while [ $# -gt 0 ]; do
    case $1 in
    --no-build) build=no ;;
    --release) [ $# -ge 2 ] || usage; release=$2; shift ;;
    arm64 | armhf) architectures+=("$1") ;;
    *) usage ;;
    esac
    shift
done
[ ${#architectures[@]} -gt 0 ] || architectures=(arm64 armhf)
if [ -n "$release" ]; then
    scripts/release-version --number "$release" >/dev/null || usage
    package_options=(--release "$release")
    packages=build/package/$release
else
    release=$(scripts/release-version --codename)
fi

. tests/package/checks.sh

# The libraries Depends must name, from shlibs: Qt, C++ and MPFR, which
# backs the number type off x86. Debian 13 renamed the libraries whose ABI
# the 64-bit time_t changed (on armhf; the new name on every architecture).
case $release in
bookworm) libraries=(libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libmpfr6) ;;
trixie) libraries=(libc6 libqt6core6t64 libqt6gui6 libqt6widgets6 libstdc++6 libmpfr6) ;;
esac

version=$(scripts/release-version "$release")
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

for arch in "${architectures[@]}"; do
    case $arch in
    arm64) machine=AArch64 ;;
    armhf) machine=ARM ;;
    esac
    started=$SECONDS
    [ "$build" = no ] || scripts/package "${package_options[@]}" "$arch"
    deb=$packages/ruvello_${version}_$arch.deb
    [ -f "$deb" ] || { echo "FAILED: no $deb"; failed=$((failed + 1)); continue; }

    check "$arch: $release's lintian reports no error and no warning" \
        lintian_clean "$deb" "$release"

    check "$arch: the package is for $arch" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
    rm -rf "${unpacked:?}"/*
    dpkg-deb -x "$deb" "$unpacked"
    elf_machine() { readelf -h "$unpacked/usr/bin/ruvello" | grep -q "Machine: *$machine\$"; }
    check "$arch: the program is built for $machine" elf_machine
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "$arch Depends: $depends"
    for library in "${libraries[@]}"; do
        names_library() { tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$library"; }
        check "$arch: Depends names $library" names_library
    done
    echo "-- $arch: $((SECONDS - started)) s"
done

checks_end "cross packages"
