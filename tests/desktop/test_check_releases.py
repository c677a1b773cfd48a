#!/usr/bin/python3
"""The release-history check on small made-up histories, each with the fault it must name."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_releases  # noqa: E402


def changelog(*entries):
    """debian/changelog text of (version, RFC 2822 date) entries, newest first."""
    return "".join(
        f"ruvello ({version}) unstable; urgency=medium\n\n  * A change.\n\n"
        f" -- Ruvello developers <developers@ruvello.example.org>  {date}\n\n"
        for version, date in entries)


def metainfo(*releases):
    rows = "".join(f'    <release version="{v}" date="{d}"/>\n' for v, d in releases)
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<component type="desktop-application">\n'
            f"  <releases>\n{rows}  </releases>\n</component>\n")


TWO_RELEASES = [("1.1.0", "Mon, 01 Feb 2027 09:30:00 +0000"),
                ("1.0.0", "Tue, 15 Dec 2026 12:00:00 +0000")]
TWO_IN_METAINFO = [("1.1.0", "2027-02-01"), ("1.0.0", "2026-12-15")]

# name, program version, changelog entries, metadata releases, expected fault (None: agree)
CASES = [
    ("history_agrees", "1.1.0", TWO_RELEASES, TWO_IN_METAINFO, None),
    # Late in the evening west of Greenwich is already the next day in UTC:
    # the release date is the changelog's local date.
    ("date_is_the_local_one", "1.0.0", [("1.0.0", "Tue, 15 Dec 2026 23:30:00 -0500")],
     [("1.0.0", "2026-12-15")], None),
    ("release_missing_from_metadata", "1.1.0", TWO_RELEASES, TWO_IN_METAINFO[1:],
     "release 1: metadata has 1.0.0 of 2026-12-15, changelog has 1.1.0 of 2027-02-01"),
    ("dates_differ", "1.1.0", TWO_RELEASES, [("1.1.0", "2027-02-02"), ("1.0.0", "2026-12-15")],
     "release 1: metadata has 1.1.0 of 2027-02-02, changelog has 1.1.0 of 2027-02-01"),
    ("metadata_oldest_first", "1.1.0", TWO_RELEASES, TWO_IN_METAINFO[::-1],
     "the newest metadata release is 1.0.0, the program is 1.1.0"),
    ("program_moved_on_alone", "1.2.0", TWO_RELEASES, TWO_IN_METAINFO,
     "the newest changelog entry is 1.1.0, the program is 1.2.0"),
    # A package build names its Debian release in an entry of its own.
    ("build_for_a_debian_release", "1.1.0",
     [("1.1.0~deb13u1", "Mon, 01 Feb 2027 09:30:01 +0000"), *TWO_RELEASES], TWO_IN_METAINFO,
     None),
    ("build_entry_of_another_version", "1.1.0",
     [("1.0.0~deb13u1", "Mon, 01 Feb 2027 09:30:01 +0000"), *TWO_RELEASES], TWO_IN_METAINFO,
     "the newest changelog entry is 1.0.0~deb13u1, the program is 1.1.0"),
]


class CheckReleasesTest(unittest.TestCase):

    def problems(self, version, entries, releases):
        with tempfile.TemporaryDirectory() as folder:
            changelog_path = os.path.join(folder, "changelog")
            metainfo_path = os.path.join(folder, "metainfo.xml")
            with open(changelog_path, "w", encoding="utf-8") as f:
                f.write(changelog(*entries))
            with open(metainfo_path, "w", encoding="utf-8") as f:
                f.write(metainfo(*releases))
            return check_releases.disagreements(
                version, check_releases.metainfo_releases(metainfo_path),
                check_releases.changelog_releases(changelog_path))

    def test_histories(self):
        for name, version, entries, releases, fault in CASES:
            with self.subTest(name):
                problems = self.problems(version, entries, releases)
                if fault is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertIn(fault, problems)

    def test_entry_without_trailer_is_refused(self):
        with tempfile.NamedTemporaryFile("w", suffix="changelog", delete=False) as f:
            f.write("ruvello (1.0.0) unstable; urgency=medium\n\n  * A change.\n")
        self.addCleanup(os.unlink, f.name)
        with self.assertRaisesRegex(ValueError, "entry 1.0.0 has no trailer line"):
            check_releases.changelog_releases(f.name)


if __name__ == "__main__":
    unittest.main()
