#!/usr/bin/python3
"""The Wayland tests read what the program asked of the compositor from
libwayland's WAYLAND_DEBUG log, whose notation changed between the releases
the program is built on. Lines as each one writes them (libwayland
src/connection.c, wl_closure_print), read back the same."""

import unittest

from waylandwindow import parse_requests

# libwayland 1.21 (Debian 12): "interface@id"
OLD = """\
[1234567.890]  -> xdg_surface@21.get_toplevel(new id xdg_toplevel@22)
[1234567.891]  -> xdg_toplevel@22.set_parent(xdg_toplevel@14)
[1234567.892]  -> xdg_toplevel@22.set_title("Ruvello")
[1234567.893]  -> xdg_toplevel@14.set_parent(nil)
[1234567.894] xdg_toplevel@22.configure(0, 0, array[0])
"""
# libwayland 1.23 (Debian 13): "interface#id", and the queue's name first where it has one
NEW = """\
[1234567.890]  -> xdg_surface#21.get_toplevel(new id xdg_toplevel#22)
[1234567.891] {Default Queue}  -> xdg_toplevel#22.set_parent(xdg_toplevel#14)
[1234567.892]  -> xdg_toplevel#22.set_title("Ruvello")
[1234567.893]  -> xdg_toplevel#14.set_parent(nil)
[1234567.894] {Default Queue} xdg_toplevel#22.configure(0, 0, array[0])
"""
# The requests only, not the event the compositor sent back.
EXPECTED = [
    ("xdg_surface@21", "get_toplevel", "new id xdg_toplevel@22"),
    ("xdg_toplevel@22", "set_parent", "xdg_toplevel@14"),
    ("xdg_toplevel@22", "set_title", '"Ruvello"'),
    ("xdg_toplevel@14", "set_parent", "nil"),
]


class RequestLogTest(unittest.TestCase):

    def test_both_notations_read_as_the_same_requests(self):
        for name, log in (("libwayland 1.21", OLD), ("libwayland 1.23", NEW)):
            with self.subTest(name):
                self.assertEqual(parse_requests(log), EXPECTED)

    def test_a_title_is_read_as_sent(self):
        # Only object names are rewritten, never what a string holds.
        log = '[1.000]  -> xdg_toplevel#22.set_title("Info #2 of xdg_toplevel#22")\n'
        self.assertEqual(parse_requests(log),
                         [("xdg_toplevel@22", "set_title", '"Info #2 of xdg_toplevel#22"')])


if __name__ == "__main__":
    unittest.main()
