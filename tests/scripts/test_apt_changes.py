#!/usr/bin/python3
"""scripts/apt-changes on what apt-get -s printed: which simulations let
scripts/install-deps go on, and what it tells the administrator when not."""

import os
import subprocess
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "apt-changes")
HEADER = ("NOTE: This is only a simulation!\n"
          "      apt-get needs root privileges for real execution.\n"
          "      Keep also in mind that locking is deactivated,\n"
          "      so don't depend on the relevance to the real current situation!\n")
STOPPED = "install-deps: stopped; nothing was installed or changed.\n"
WHY = ("install-deps: changing installed packages is the administrator's call, not a build "
       "script's: an upgrade can restart services, a removal can take away something the "
       "machine needs.\n")
AGAIN = "install-deps: then run the same command again.\n"

# name, packages asked for, apt-get -s output, expected status, expected stderr
CASES = [
    ("only_new_packages", ["g++", "fonts-liberation"],
     HEADER
     + "Inst g++ (4:12.2.0-3 Debian:12.15/oldstable [amd64])\n"
     "Inst fonts-liberation (1:1.07.4-11 Debian:12.15/oldstable [all])\n"
     "Conf g++ (4:12.2.0-3 Debian:12.15/oldstable [amd64])\n"
     "Conf fonts-liberation (1:1.07.4-11 Debian:12.15/oldstable [all])\n",
     0, ""),
    ("nothing_to_do", ["g++"],
     "g++ is already the newest version (4:12.2.0-3).\n"
     "0 upgraded, 0 newly installed, 0 to remove and 0 not upgraded.\n",
     0, ""),
    # A stale image: the new package needs the release's newer C library.
    # The brackets after libpam-modules-bin's parenthesis name what apt
    # breaks on the way, not versions.
    ("upgrades", ["g++"],
     HEADER
     + "Inst libc6 [2.36-9+deb12u14] (2.36-9+deb12u15 Debian-Security:12/oldstable-security"
     " [amd64])\n"
     "Inst libpam-modules-bin [1.5.2-6+deb12u1] (1.5.2-6+deb12u3 "
     "Debian-Security:12/oldstable-security [amd64]) [libpam-modules:amd64 on "
     "libpam-modules-bin:amd64] [libpam-modules:amd64 ]\n"
     "Inst systemd [252.38-1~deb12u1] (252.39-1~deb12u2 Debian:12.15/oldstable [amd64]) []\n"
     "Inst g++ (4:12.2.0-3 Debian:12.15/oldstable [amd64])\n"
     "Conf libc6 (2.36-9+deb12u15 Debian-Security:12/oldstable-security [amd64])\n",
     1,
     STOPPED
     + "install-deps: installing the 1 missing package (g++) would also change 3 installed "
     "packages:\n"
     "    upgrade   libc6 2.36-9+deb12u14 -> 2.36-9+deb12u15\n"
     "    upgrade   libpam-modules-bin 1.5.2-6+deb12u1 -> 1.5.2-6+deb12u3\n"
     "    upgrade   systemd 252.38-1~deb12u1 -> 252.39-1~deb12u2\n"
     + WHY
     + "install-deps: the machine is behind its release's updates. As root, run either the "
     "release's updates:\n"
     "    apt-get update && apt-get upgrade\n"
     "install-deps: or only the 3 packages this needs:\n"
     "    apt-get install --only-upgrade libc6 libpam-modules-bin systemd\n"
     + AGAIN),
    # dpkg's order, not the text's: a release candidate sorts before the
    # release, and an epoch outweighs everything after it.
    ("version_order_is_dpkgs", ["weston"],
     "Inst libfoo1 [1.0~rc1-1] (1.0-1 Debian:12.15/oldstable [amd64])\n"
     "Inst libbar1 [9.9-1] (1:1.0-1 Debian:12.15/oldstable [amd64])\n",
     1,
     STOPPED
     + "install-deps: installing the 1 missing package (weston) would also change 2 installed "
     "packages:\n"
     "    upgrade   libfoo1 1.0~rc1-1 -> 1.0-1\n"
     "    upgrade   libbar1 9.9-1 -> 1:1.0-1\n"
     + WHY
     + "install-deps: the machine is behind its release's updates. As root, run either the "
     "release's updates:\n"
     "    apt-get update && apt-get upgrade\n"
     "install-deps: or only the 2 packages this needs:\n"
     "    apt-get install --only-upgrade libfoo1 libbar1\n"
     + AGAIN),
    # Qt from backports is newer than the release's.
    ("downgrade", ["qt6-svg-dev"],
     "Inst libqt6core6 [6.4.2+dfsg-21~bpo12+1] (6.4.2+dfsg-10 Debian:12.15/oldstable [amd64])\n"
     "Inst qt6-svg-dev (6.4.2-2 Debian:12.15/oldstable [amd64])\n",
     1,
     STOPPED
     + "install-deps: installing the 1 missing package (qt6-svg-dev) would also change 1 "
     "installed package:\n"
     "    downgrade libqt6core6 6.4.2+dfsg-21~bpo12+1 -> 6.4.2+dfsg-10\n"
     + WHY
     + "install-deps: libqt6core6: newer than the release's archive offers (from backports, a "
     "later release or a local build). Either install qt6-svg-dev yourself from the same "
     "source (apt-get install -t SUITE ...), or, as root, return to the release's version:\n"
     "    apt-get install libqt6core6=6.4.2+dfsg-10\n"
     + AGAIN),
    ("removal", ["qemu-user-static", "wine"],
     HEADER
     + "Remv qemu-user-binfmt [1:7.2+dfsg-7+deb12u7]\n"
     "Inst qemu-user-static (1:7.2+dfsg-7+deb12u18 Debian:12.15/oldstable [amd64])\n"
     "Inst wine (8.0~repack-4 Debian:12.15/oldstable [all])\n",
     1,
     STOPPED
     + "install-deps: installing the 2 missing packages (qemu-user-static wine) would also "
     "change 1 installed package:\n"
     "    remove    qemu-user-binfmt 1:7.2+dfsg-7+deb12u7\n"
     + WHY
     + "install-deps: qemu-user-binfmt: conflicts with what is missing. If the machine does "
     "not need it, as root:\n"
     "    apt-get remove qemu-user-binfmt\n"
     + AGAIN),
    ("apt_cannot_resolve", ["libclang-rt-14-dev"],
     "Reading package lists...\n"
     "E: Unable to locate package libclang-rt-14-dev\n",
     1,
     STOPPED
     + "install-deps: apt cannot install libclang-rt-14-dev on this machine as it stands:\n"
     "    E: Unable to locate package libclang-rt-14-dev\n"
     "install-deps: fix what apt names (often: the package lists are old, run apt-get update "
     "as root; or the machine is behind its release, run apt-get upgrade as root), then run "
     "the same command again.\n"),
]


class AptChangesTest(unittest.TestCase):
    def test_simulations(self):
        for name, packages, simulation, status, message in CASES:
            with self.subTest(name):
                run = subprocess.run([SCRIPT, *packages], input=simulation, capture_output=True,
                                     text=True, timeout=30)
                self.assertEqual(run.stdout, "")
                self.assertEqual(run.stderr, message)
                self.assertEqual(run.returncode, status)


if __name__ == "__main__":
    unittest.main()
