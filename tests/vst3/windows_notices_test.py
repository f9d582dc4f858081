"""The third-party notices name exactly the libraries that the Windows module takes code from, as
the linker's map of the module shows them: a new static library needs its notice, and a notice
of a library no longer linked goes.

    python3 windows_notices_test.py <Quorvelle.map> <THIRD-PARTY-NOTICES.txt>
"""
import os
import re
import sys
import unittest

MAP_PATH = None
NOTICES_PATH = None

GCC_RUNTIME = "GCC runtime libraries"
MINGW_RUNTIME = "MinGW-w64 runtime"

# Libraries known by their file name, wherever they lie; the compilers' own by their folder.
BY_NAME = {"libpng16.a": "libpng", "libz.a": "zlib", "libjpeg.a": "libjpeg-turbo"}
BY_FOLDER = [("/usr/lib/gcc/x86_64-w64-mingw32/", GCC_RUNTIME), ("/usr/x86_64-w64-mingw32/lib/", MINGW_RUNTIME)]


def linked_inputs(map_text):
    """Every file outside the build tree the linker took code from: each archive with a member
    included, and each object file loaded whole."""
    inputs = set()
    members = map_text.split("\nDiscarded input sections", 1)[0]
    for line in members.splitlines():
        match = re.match(r"(\S+\.a)\(.*\)$", line)
        if match:
            inputs.add(match.group(1))
    for line in map_text.splitlines():
        match = re.match(r"LOAD (\S+\.(?:o|obj))$", line)
        if match:
            inputs.add(match.group(1))
    # A relative path is the build tree's: our own code.
    return {os.path.normpath(path) for path in inputs if os.path.isabs(path)}


def component_of(path):
    if os.path.basename(path) in BY_NAME:
        return BY_NAME[os.path.basename(path)]
    for folder, component in BY_FOLDER:
        if path.startswith(folder):
            return component
    return None


def windows_notices(notices_text):
    """The names of the notices' entries for the Windows module: "B3. libpng 1.6.39" gives libpng."""
    return set(re.findall(r"^B\d+\. (.+?) [\d.]+$", notices_text, re.MULTILINE))


class WindowsNoticesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(MAP_PATH, encoding="utf-8", errors="replace") as stream:
            cls.inputs = linked_inputs(stream.read())
        with open(NOTICES_PATH, encoding="utf-8") as stream:
            cls.notices = windows_notices(stream.read())

    def test_the_map_names_the_libraries_it_links(self):
        # A map in another format would give nothing and prove nothing.
        self.assertIn(GCC_RUNTIME, {component_of(path) for path in self.inputs})

    def test_every_library_the_module_takes_code_from_has_a_notice(self):
        unknown = sorted(path for path in self.inputs if component_of(path) is None)
        self.assertEqual(unknown, [], "linked from outside the build tree, and of no known library")
        missing = sorted({component_of(path) for path in self.inputs} - self.notices)
        self.assertEqual(missing, [], "linked statically, but not in the notices")

    def test_the_notices_name_no_library_the_module_does_not_link(self):
        linked = {component_of(path) for path in self.inputs}
        self.assertEqual(sorted(self.notices - linked), [], "in the notices, but not linked")


if __name__ == "__main__":
    MAP_PATH, NOTICES_PATH = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
