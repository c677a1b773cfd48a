#!/usr/bin/env bash
# The Raspberry Pi packages: cross-builds the arm64 and armhf packages the
# Debian way (scripts/package ARCH), lets lintian judge each (any error or
# warning fails), and checks that each holds a program for its machine and
# depends on that machine's libraries.
#   tests/package/test_cross_packages.sh [--no-build] [arm64] [armhf]   (both when none is named)
# --no-build: test build/package as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=yes
architectures=()
for argument in "$@"; do
    case $argument in
    --no-build) build=no ;;
    arm64 | armhf) architectures+=("$argument") ;;
    *) echo "usage: $0 [--no-build] [arm64] [armhf]" >&2; exit 2 ;;
    esac
done
[ ${#architectures[@]} -gt 0 ] || architectures=(arm64 armhf)

. tests/package/checks.sh

version=$(dpkg-parsechangelog -S Version)
lintian_log=$(mktemp)
unpacked=$(mktemp -d)
trap 'rm -rf "$lintian_log" "$unpacked"' EXIT

for arch in "${architectures[@]}"; do
    case $arch in
    arm64) machine=AArch64 ;;
    armhf) machine=ARM ;;
    esac
    started=$SECONDS
    [ "$build" = no ] || scripts/package "$arch"
    deb=build/package/ruvello_${version}_$arch.deb
    [ -f "$deb" ] || { echo "FAILED: no $deb"; failed=$((failed + 1)); continue; }

    lintian --tag-display-limit 0 --info --display-info --fail-on error,warning "$deb" \
        2>&1 | grep -v '^running with root privileges' | tee "$lintian_log" || true
    no_error_or_warning() { ! grep -qE '^[EW]: ' "$lintian_log"; }
    check "$arch: lintian reports no error and no warning" no_error_or_warning

    check "$arch: the package is for $arch" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
    rm -rf "${unpacked:?}"/*
    dpkg-deb -x "$deb" "$unpacked"
    elf_machine() { readelf -h "$unpacked/usr/bin/ruvello" | grep -q "Machine: *$machine\$"; }
    check "$arch: the program is built for $machine" elf_machine
    # The libraries come from shlibs; MPFR backs the number type off x86.
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libmpfr6; do
        names_library() { tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$library"; }
        check "$arch: Depends names $library" names_library
    done
    echo "-- $arch: $((SECONDS - started)) s"
done

checks_end "cross packages"
