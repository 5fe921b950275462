#!/usr/bin/env python3
"""scripts/check-floors on small trees: a clean one passes, each kind of fault is
named with its file and line, and the exit status says whether there was any."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-floors")


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def run(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


class CheckFloors(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, "engine/Node.h", "#pragma once\n")
        write(self.root, "engine/CMakeLists.txt", "add_library(engine OBJECT Node.h)\n")
        write(self.root, "framework/Scene.h", '#pragma once\n#include "engine/Node.h"\n')
        write(self.root, "framework/CMakeLists.txt",
              "add_library(framework OBJECT Scene.h)\ntarget_link_libraries(framework PUBLIC engine)\n")
        write(self.root, "colouring/Canvas.cpp",
              '#include "colouring/Canvas.h"\n#include "engine/Node.h"\n#include "framework/Scene.h"\n')
        write(self.root, "colouring/CMakeLists.txt",
              "add_library(colouring OBJECT Canvas.cpp)\ntarget_link_libraries(colouring PUBLIC engine framework)\n")
        write(self.root, "content/CMakeLists.txt", "add_library(content OBJECT)\n")

    def tearDown(self):
        self.folder.cleanup()

    def test_a_tree_whose_includes_run_down_and_match_its_link_lines_passes(self):
        self.assertEqual(run(self.root), (0, []))

    def test_each_fault_is_named_by_file_and_line(self):
        write(self.root, "framework/Scene.cpp",
              '#include "framework/Scene.h"\n\n#include "colouring/Canvas.h"\n')
        write(self.root, "colouring/Canvas.cpp",
              '#include "engine/Node.h"\n#include "content/Menu.h"\n#include "bridge/Call.h"\n')
        write(self.root, "bridge/Call.h", "#pragma once\n")
        write(self.root, "bridge/CMakeLists.txt",
              "add_library(bridge OBJECT Call.h)\ntarget_link_libraries(bridge PUBLIC engine)\n")
        status, lines = run(self.root)
        self.assertEqual(status, 1)
        self.assertEqual(sorted(lines), sorted([
            "framework/Scene.cpp:3: includes colouring/, a floor above framework/",
            "colouring/Canvas.cpp:2: includes content/, a folder beside colouring/ "
            "(scenes reach each other through the scene registry)",
            "colouring/Canvas.cpp:3: includes bridge/, which colouring's library does not link "
            "(colouring/CMakeLists.txt:2)",
            "colouring/CMakeLists.txt:2: colouring links framework, which none of its files includes",
            "bridge/CMakeLists.txt:2: bridge links engine, which none of its files includes",
        ]))


if __name__ == "__main__":
    unittest.main()
