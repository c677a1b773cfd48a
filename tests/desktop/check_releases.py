#!/usr/bin/python3
"""Checks that the AppStream release list and debian/changelog tell one history.

    check_releases.py --version 1.0.0 --metainfo org.ruvello.Ruvello.metainfo.xml
                      --changelog debian/changelog

Every changelog entry must be a release in the metadata, in the same order
(newest first), with the date of its trailer line, and the newest must be
the program's own version. Prints each disagreement; exits 1 if there is one.
"""

import argparse
import email.utils
import re
import sys
import xml.etree.ElementTree as ElementTree

# "ruvello (1.0.0) unstable; urgency=medium"
ENTRY = re.compile(r"^(?P<package>[a-z0-9][a-z0-9+.-]+) \((?P<version>[^)]+)\) ")
# " -- Name <address>  Tue, 15 Dec 2026 12:00:00 +0000"
TRAILER = re.compile(r"^ -- .+ <[^>]+>  (?P<date>.+)$")
# "1.0.0~deb13u1": a release built for one Debian release (scripts/package
# adds the entry to the copy it builds from).
RELEASE_BUILD = re.compile(r"^(?P<version>.+)~deb[0-9]+u[0-9]+$")


def changelog_releases(path):
    """[(version, ISO date)] of the changelog, newest first."""
    releases = []
    version = None
    with open(path, encoding="utf-8") as changelog:
        for number, line in enumerate(changelog, 1):
            line = line.rstrip("\n")
            if entry := ENTRY.match(line):
                if version is not None:
                    raise ValueError(f"{path}:{number}: entry {version} has no trailer line")
                version = entry["version"]
            elif trailer := TRAILER.match(line):
                if version is None:
                    raise ValueError(f"{path}:{number}: trailer line outside an entry")
                date = email.utils.parsedate_to_datetime(trailer["date"])
                releases.append((version, date.date().isoformat()))
                version = None
    if version is not None:
        raise ValueError(f"{path}: entry {version} has no trailer line")
    return releases


def without_release_builds(releases):
    """The history without the entries that only rebuild the release below them."""
    kept = []
    for index, (version, date) in enumerate(releases):
        build = RELEASE_BUILD.match(version)
        below = releases[index + 1][0] if index + 1 < len(releases) else None
        if not (build and build["version"] == below):
            kept.append((version, date))
    return kept


def metainfo_releases(path):
    """[(version, date)] of the metadata's <releases>, in the file's order."""
    root = ElementTree.parse(path).getroot()
    return [(release.get("version"), release.get("date"))
            for release in root.iterfind("releases/release")]


def disagreements(version, metainfo, changelog):
    changelog = without_release_builds(changelog)
    problems = []
    if not changelog:
        problems.append("debian/changelog has no entry")
    elif changelog[0][0] != version:
        problems.append(f"the newest changelog entry is {changelog[0][0]}, "
                        f"the program is {version}")
    if metainfo and metainfo[0][0] != version:
        problems.append(f"the newest metadata release is {metainfo[0][0]}, "
                        f"the program is {version}")
    for index in range(max(len(metainfo), len(changelog))):
        meta = metainfo[index] if index < len(metainfo) else None
        debian = changelog[index] if index < len(changelog) else None
        if meta != debian:
            problems.append(f"release {index + 1}: metadata has "
                            f"{'nothing' if meta is None else '%s of %s' % meta}, "
                            f"changelog has "
                            f"{'nothing' if debian is None else '%s of %s' % debian}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--metainfo", required=True)
    parser.add_argument("--changelog", required=True)
    options = parser.parse_args()
    try:
        problems = disagreements(options.version, metainfo_releases(options.metainfo),
                                 changelog_releases(options.changelog))
    except (OSError, ValueError, ElementTree.ParseError) as error:
        problems = [str(error)]
    for problem in problems:
        print(problem)
    if not problems:
        print(f"metadata and changelog agree on {options.version}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
