"""The version resource of the Windows setup program, which Windows shows in its properties and
which tells one installer from another without running it.

    python3 installer_version_test.py <installer.exe> <version, e.g. 1.0.4>
"""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vst3"))
from windows_module_test import RT_VERSION, PeModule, string_value, version_node  # noqa: E402

INSTALLER_PATH = None
VERSION = None


class InstallerVersionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(INSTALLER_PATH, "rb") as stream:
            blobs = PeModule(stream.read()).resources(RT_VERSION)
        if len(blobs) != 1:
            raise AssertionError("%d version resources, not one" % len(blobs))
        cls.key, cls.fixed, _, children, _ = version_node(blobs[0])
        cls.blocks = {key: grandchildren for key, _, _, grandchildren in children}

    def test_fixed_part_carries_the_version_as_file_and_product_version(self):
        self.assertEqual(self.key, "VS_VERSION_INFO")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", self.fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        words = tuple(int(part) for part in VERSION.split(".")) + (0,)
        self.assertEqual((file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF), words)
        self.assertEqual((product_ms, product_ls), (file_ms, file_ls))

    def test_strings_name_the_product_its_maker_version_and_licence(self):
        tables = self.blocks["StringFileInfo"]
        self.assertEqual(len(tables), 1)
        strings = {key: string_value(value) for key, value, _, _ in tables[0][3]}
        self.assertEqual(strings, {
            "CompanyName": "Brindle Fox Labs",
            "FileDescription": "Quorvelle " + VERSION + " Setup",
            "FileVersion": VERSION,
            "LegalCopyright": "Brindle Fox Labs, GNU General Public License version 3",
            "ProductName": "Quorvelle",
            "ProductVersion": VERSION,
        })


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    INSTALLER_PATH, VERSION = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
