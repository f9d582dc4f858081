"""What Windows and a host read from the built Windows module without running it: the export
directory, the imported DLLs and the version resource. A small reader of the PE format of our own.

    python3 windows_module_test.py PATH/Quorvelle.vst3/Contents/x86_64-win/Quorvelle.vst3
"""
import struct
import sys
import unittest

MODULE_PATH = None

# DLLs that every 64-bit Windows has in its system folder. Anything else (the compiler's runtime,
# a zlib or libpng DLL) would have to ship beside the module, so the module must not import it.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll",
    "d3d11.dll", "dwrite.dll", "dwmapi.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll",
    "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll",
    "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
}

RT_VERSION = 16


class PeModule:
    """The parts of a PE32+ file that the checks need, read straight from its bytes."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no DOS header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, self.characteristics = \
            struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not PE32+")
        directory_count = struct.unpack_from("<I", data, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                            for i in range(directory_count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, virtual_address, raw_size, raw_offset = \
                struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((virtual_address, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva):
        for virtual_address, size, raw_offset in self.sections:
            if virtual_address <= rva < virtual_address + size:
                return rva - virtual_address + raw_offset
        raise ValueError("address %#x is in no section" % rva)

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def export_name_and_functions(self):
        rva, _ = self.directory(0)
        if rva == 0:
            return None, []
        fields = struct.unpack_from("<IIHHIIIIIII", self.data, self.offset(rva))
        name_rva, names, names_table = fields[4], fields[7], fields[9]
        functions = [self.text(struct.unpack_from("<I", self.data, self.offset(names_table) + 4 * i)[0])
                     for i in range(names)]
        return self.text(name_rva), functions

    def imported_dlls(self):
        dlls = []
        for index, entry_size, name_field in ((1, 20, 12), (13, 32, 4)):  # imports, delay-load imports
            rva, _ = self.directory(index)
            if rva == 0:
                continue
            position = self.offset(rva)
            while any(self.data[position:position + entry_size]):
                dlls.append(self.text(struct.unpack_from("<I", self.data, position + name_field)[0]))
                position += entry_size
        return dlls

    def resources(self, type_id):
        """The data of every resource of one type, over all names and languages."""
        rva, _ = self.directory(2)
        if rva == 0:
            return []
        base = self.offset(rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                yield struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)

        def leaves(directory):
            for _, target in entries(directory):
                if target & 0x80000000:
                    yield from leaves(target & 0x7FFFFFFF)
                else:
                    data_rva, size = struct.unpack_from("<II", self.data, base + target)
                    yield self.data[self.offset(data_rva):self.offset(data_rva) + size]

        return [blob for ident, target in entries(0)
                if ident == type_id and target & 0x80000000
                for blob in leaves(target & 0x7FFFFFFF)]


def align4(position):
    return (position + 3) & ~3


def version_node(blob, position=0):
    """One node of a version resource: (key, value bytes, value type, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", blob, position)
    end = position + length
    key_start = position + 6
    key_end = key_start
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[key_start:key_end].decode("utf-16-le")
    value_start = align4(key_end + 2)
    value_size = value_length * 2 if value_type == 1 else value_length
    value = blob[value_start:value_start + value_size]
    children = []
    child = align4(value_start + value_size)
    while child < end:
        node = version_node(blob, child)
        children.append(node[:4])
        child = align4(child + node[4])
    return key, value, value_type, children, length


def string_value(value):
    return value.decode("utf-16-le").rstrip("\0")


class WindowsModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(MODULE_PATH, "rb") as module_file:
            cls.module = PeModule(module_file.read())

    def test_is_a_64_bit_dll(self):
        self.assertEqual(self.module.machine, 0x8664)
        self.assertTrue(self.module.characteristics & 0x2000, "the DLL flag")

    def test_export_directory_names_the_dll_and_its_three_entry_points(self):
        name, functions = self.module.export_name_and_functions()
        self.assertEqual(name, "Quorvelle.dll")
        self.assertEqual(sorted(functions), ["ExitDll", "GetPluginFactory", "InitDll"])

    def test_imports_only_dlls_of_the_windows_system(self):
        imported = [dll.lower() for dll in self.module.imported_dlls()]
        self.assertIn("kernel32.dll", imported)
        self.assertEqual([dll for dll in imported if dll not in SYSTEM_DLLS], [])

    def test_version_resource_carries_the_file_version_and_nothing_else_in_its_fixed_part(self):
        blobs = self.module.resources(RT_VERSION)
        self.assertEqual(len(blobs), 1, "one version resource")
        key, value, _, _, _ = version_node(blobs[0])
        self.assertEqual(key, "VS_VERSION_INFO")
        (signature, _, file_ms, file_ls, product_ms, product_ls, _, flags, os_, file_type,
         subtype, _, _) = struct.unpack("<13I", value)
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF), (1, 0, 4, 0))
        self.assertEqual((product_ms, product_ls), (0, 0))
        self.assertEqual((flags, os_, file_type, subtype), (0, 0, 0, 0))

    def test_version_resource_has_one_us_english_string_table_of_code_page_1252(self):
        _, _, _, children, _ = version_node(self.module.resources(RT_VERSION)[0])
        blocks = {key: grandchildren for key, _, _, grandchildren in children}
        self.assertEqual(sorted(blocks), ["StringFileInfo", "VarFileInfo"])

        tables = blocks["StringFileInfo"]
        self.assertEqual([table[0] for table in tables], ["040904E4"])
        strings = {key: string_value(value) for key, value, _, _ in tables[0][3]}
        self.assertEqual(strings, {
            "CompanyName": "Brindle Fox Labs",
            "FileDescription": "Quorvelle",
            "FileVersion": "1.0.4",
            "ProductName": "Quorvelle",
            "ProductVersion": "1.0.4",
        })

        variables = {key: value for key, value, _, _ in blocks["VarFileInfo"]}
        self.assertEqual(sorted(variables), ["Translation"])
        self.assertEqual(struct.unpack("<HH", variables["Translation"]), (0x0409, 0x04E4))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    MODULE_PATH = sys.argv.pop(1)
    unittest.main(verbosity=2)
