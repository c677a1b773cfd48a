"""The harness's walk of the accessible tree, on a tree that is still being
built: no X server, no bus, only objects that answer as AT-SPI's do."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import realwindow  # noqa: E402


class Node:
    """An accessible object; `absent` children come back as nothing, and a
    `failing` name raises, the first `times` times they are asked for."""

    def __init__(self, name, children=(), absent=0, failing=0):
        self._name, self._children = name, list(children)
        self._absent, self._failing = absent, failing

    @property
    def name(self):
        if self._failing:
            self._failing -= 1
            raise RuntimeError("The process appears to have crashed")  # as GLib.GError says it
        return self._name

    @property
    def childCount(self):
        return len(self._children)

    def getChildAtIndex(self, position):
        if self._absent:
            self._absent -= 1
            return None
        return self._children[position]

    def __iter__(self):  # as pyatspi's objects iterate
        return (self.getChildAtIndex(i) for i in range(self.childCount))


def session(application):
    s = realwindow.Session("/bin/true")
    s.app = application
    return s


class TreeWalkTest(unittest.TestCase):
    def test_a_walk_that_could_not_reach_every_node_is_walked_again(self):
        for case, page in (
                ("a child not there yet", lambda z: Node("Size - Scale", [z], absent=1)),
                ("a call that failed", lambda z: Node("Size - Scale", [z], failing=1))):
            with self.subTest(case):
                z = Node("Z size")
                s = session(Node("ruvello", [Node("Ruvello", [page(z)])]))
                self.assertIs(s.named("Z size", timeout=2), z)

    def test_the_first_object_of_a_name_in_walk_order_is_found(self):
        label, field = Node("Z size"), Node("Z size")
        s = session(Node("ruvello", [Node("Ruvello", [Node("page", [label]), field])]))
        self.assertIs(s.named("Z size", timeout=1), label)

    def test_a_name_that_never_comes_fails_with_the_last_walk(self):
        s = session(Node("ruvello", [Node("Ruvello", [Node("page")])]))
        with self.assertRaisesRegex(AssertionError, "no accessible object named 'Z size'$"):
            s.named("Z size", timeout=0.2)
        broken = session(Node("ruvello", [Node("Ruvello", [Node("G size", failing=10**6)])]))
        with self.assertRaisesRegex(AssertionError, "crashed"):
            broken.named("Z size", timeout=0.2)


if __name__ == "__main__":
    unittest.main()
