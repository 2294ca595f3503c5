#!/usr/bin/env python3
"""Reads Windows files for the Windows tests: the resources of a 64-bit program (a PE32+ file)
and shell shortcuts (.lnk).

  windows_files.py list EXE             one line per resource: TYPE NAME LANGUAGE SIZE
  windows_files.py version EXE          the version information: "FileVersion a.b.c.d",
                                        "ProductVersion a.b.c.d", then KEY=VALUE per string
  windows_files.py manifest EXE         the application manifest, as stored
  windows_files.py icon EXE OUT.ico     the program's first icon group, put back together as
                                        an .ico file
  windows_files.py subsystem EXE        2 for a windowed program, 3 for a console one
  windows_files.py string EXE ID        the string with that number in the string table
  windows_files.py shortcut LNK         what a shortcut holds: "target=PATH", then those of
                                        "arguments=", "working_dir=", "icon=" and
                                        "icon_index=" it has

Types and names are numbers (3 icon, 14 icon group, 16 version, 24 manifest) or names in quotes.
Exits with 1 and a reason when the file is not what the command reads or the resource is missing.
"""
import struct
import sys

RT_ICON, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 6, 14, 16, 24


class Failure(Exception):
    pass


class Pe:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise Failure(f"{path}: not a Windows program")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise Failure(f"{path}: no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", d, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", d, optional)[0] != 0x20B:
            raise Failure(f"{path}: not a 64-bit program")
        self.subsystem = struct.unpack_from("<H", d, optional + 68)[0]
        # The resource table is the third data directory.
        self.resource_rva, self.resource_size = struct.unpack_from("<II", d, optional + 112 + 2 * 8)
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            vsize, rva, raw_size, raw = struct.unpack_from("<IIII", d, at + 8)
            self.sections.append((rva, max(vsize, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise Failure(f"address {rva:#x} lies in no section")

    def resources(self):
        """[(type, name, language, bytes)], types and names as numbers or strings."""
        if not self.resource_rva:
            return []
        base = self.offset(self.resource_rva)
        d = self.data
        found = []

        def name_of(entry_name):
            if entry_name & 0x80000000:
                at = base + (entry_name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", d, at)[0]
                return d[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            return entry_name

        def walk(at, path):
            named, numbered = struct.unpack_from("<HH", d, at + 12)
            for i in range(named + numbered):
                entry_name, target = struct.unpack_from("<II", d, at + 16 + 8 * i)
                here = path + [name_of(entry_name)]
                if target & 0x80000000:
                    walk(base + (target & 0x7FFFFFFF), here)
                else:
                    rva, size = struct.unpack_from("<II", d, base + target)
                    start = self.offset(rva)
                    found.append((*here, d[start:start + size]))

        walk(base, [])
        return found

    def find(self, kind, name=None):
        for r in self.resources():
            if r[0] == kind and (name is None or r[1] == name):
                return r[3]
        raise Failure(f"no resource of type {kind}" + ("" if name is None else f" named {name}"))


def version_nodes(data, at=0, end=None):
    """The VS_VERSIONINFO tree: [(key, value bytes, value type, children)]."""
    nodes = []
    end = len(data) if end is None else end
    while at + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        if length == 0:
            break
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_bytes]
        children_at = (value_at + value_bytes + 3) & ~3
        nodes.append((key, value, kind, version_nodes(data, children_at, at + length)))
        at = (at + length + 3) & ~3
    return nodes


def version_lines(data):
    root = version_nodes(data)
    if not root or root[0][0] != "VS_VERSION_INFO":
        raise Failure("the version resource is not a VS_VERSION_INFO")
    key, fixed, _, children = root[0]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        raise Failure("the version resource has no fixed file information")

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    lines = [f"FileVersion {dotted(file_ms, file_ls)}",
             f"ProductVersion {dotted(product_ms, product_ls)}"]
    for key, _, _, tables in children:
        if key == "StringFileInfo":
            for table, _, _, strings in tables:
                lines.append(f"StringTable={table}")
                for name, value, _, _ in strings:
                    lines.append(f"{name}={value.decode('utf-16-le').rstrip(chr(0))}")
        elif key == "VarFileInfo":
            for name, value, _, _ in tables:
                pairs = struct.unpack(f"<{len(value) // 2}H", value)
                lines.append(f"{name}=" + ",".join(f"{v:#06x}" for v in pairs))
    return lines


def icon_file(pe):
    """The first icon group with its images, as an .ico file."""
    groups = [r for r in pe.resources() if r[0] == RT_GROUP_ICON]
    if not groups:
        raise Failure("no icon group")
    group = groups[0][3]
    icons = {r[1]: r[3] for r in pe.resources() if r[0] == RT_ICON}
    reserved, kind, count = struct.unpack_from("<HHH", group)
    entries, images = [], []
    offset = 6 + 16 * count
    for i in range(count):
        fields = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        image = icons.get(fields[7])
        if image is None:
            raise Failure(f"the icon group names a missing icon {fields[7]}")
        entries.append(struct.pack("<BBBBHHII", *fields[:6], len(image), offset))
        images.append(image)
        offset += len(image)
    return struct.pack("<HHH", reserved, kind, count) + b"".join(entries) + b"".join(images)


def shortcut_lines(path):
    with open(path, "rb") as f:
        d = f.read()
    if len(d) < 76 or struct.unpack_from("<I", d, 0)[0] != 0x4C:
        raise Failure(f"{path}: not a shell shortcut")
    flags = struct.unpack_from("<I", d, 20)[0]
    icon_index = struct.unpack_from("<i", d, 56)[0]
    at = 76
    if flags & 0x1:  # the target as a list of shell items
        at += 2 + struct.unpack_from("<H", d, at)[0]
    target = None
    if flags & 0x2:  # the target as a path
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", d, at)
        if info_flags & 0x1:

            def text(offset, wide):
                if wide:
                    end = offset
                    while d[end:end + 2] != b"\0\0":
                        end += 2
                    return d[offset:end].decode("utf-16-le")
                return d[offset:d.index(b"\0", offset)].decode("latin-1")

            if header >= 0x24:
                base_w, suffix_w = struct.unpack_from("<2I", d, at + 28)
                target = text(at + base_w, True) + text(at + suffix_w, True)
            else:
                target = text(at + base, False) + text(at + suffix, False)
        at += size
    wide = bool(flags & 0x80)
    lines = [f"target={target}"]
    for bit, name in ((0x4, None), (0x8, None), (0x10, "working_dir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", d, at)[0]
            width = 2 if wide else 1
            value = d[at + 2:at + 2 + count * width].decode("utf-16-le" if wide else "latin-1")
            value = value.rstrip("\0")
            at += 2 + count * width
            if name:
                lines.append(f"{name}={value}")
    if flags & 0x40:
        lines.append(f"icon_index={icon_index}")
    return lines


def string(pe, number):
    """String `number` of the string table: block number // 16 + 1 holds sixteen strings, each a
    16-bit length and that many UTF-16 units."""
    data = pe.find(RT_STRING, number // 16 + 1)
    at = 0
    for index in range(16):
        (count,) = struct.unpack_from("<H", data, at)
        if index == number % 16:
            if count == 0:
                raise Failure(f"no string {number}")
            return data[at + 2:at + 2 + 2 * count].decode("utf-16-le")
        at += 2 + 2 * count
    raise Failure(f"no string {number}")


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[1]
    if command == "shortcut":
        print("\n".join(shortcut_lines(argv[2])))
        return 0
    pe = Pe(argv[2])
    if command == "list":
        for kind, name, language, data in pe.resources():
            print(kind, name if isinstance(name, int) else f'"{name}"', language, len(data))
    elif command == "version":
        print("\n".join(version_lines(pe.find(RT_VERSION))))
    elif command == "manifest":
        sys.stdout.buffer.write(pe.find(RT_MANIFEST))
    elif command == "icon" and len(argv) == 4:
        with open(argv[3], "wb") as f:
            f.write(icon_file(pe))
    elif command == "subsystem":
        print(pe.subsystem)
    elif command == "string" and len(argv) == 4:
        print(string(pe, int(argv[3])))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (Failure, struct.error, OSError) as e:
        print(f"windows_files.py: {e}", file=sys.stderr)
        sys.exit(1)
