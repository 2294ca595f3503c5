#!/usr/bin/env python3
"""Small picture tools for the shell tests, standard library only.

  pixels.py png-size FILE               prints "WIDTH HEIGHT" of a PNG
  pixels.py bmp-size FILE               prints "WIDTH HEIGHT" of a well-formed Windows bitmap
  pixels.py count XWD X Y W H RRGGBB    prints how many pixels of a screen grabbed with
                                        `xwd -root` have that colour inside the rectangle
  pixels.py band-bmp FILE W H TOP BOTTOM RRGGBB
                                        writes a 24-bit bitmap, black but for rows TOP..BOTTOM-1
  pixels.py has-utf16 FILE TEXT         exits 0 when FILE holds TEXT in UTF-16 (as Qt's string
                                        literals are stored)
A malformed file makes it print why and exit 1.
"""
import struct
import sys


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def bmp_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        fail(f"{path}: not a bitmap")
    file_size, _, offset, header = struct.unpack("<IIII", data[2:18])
    if file_size != len(data):
        fail(f"{path}: says {file_size} bytes, has {len(data)}")
    if header < 40:
        fail(f"{path}: header of {header} bytes")
    width, height, planes, bits, compression = struct.unpack("<iiHHI", data[18:34])
    if width <= 0 or height == 0 or planes != 1 or bits not in (24, 32) or compression not in (0, 3):
        fail(f"{path}: {width}x{height}, {bits} bits, compression {compression}")
    stride = (width * bits // 8 + 3) // 4 * 4
    if offset + stride * abs(height) > len(data):
        fail(f"{path}: pixels cut short")
    return width, abs(height)


def count(path, x, y, w, h, colour):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if bits_per_pixel != 32 or (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        fail(f"{path}: {bits_per_pixel} bits per pixel, masks {red_mask:x} {green_mask:x}")
    pixels = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    want = int(colour, 16)
    found = 0
    for row in range(max(y, 0), min(y + h, height)):
        start = pixels + row * bytes_per_line
        line = struct.unpack_from(f"{order}{width}I", data, start)
        found += sum(1 for p in line[max(x, 0):min(x + w, width)] if p & 0xFFFFFF == want)
    return found


def band_bmp(path, w, h, top, bottom, colour):
    rgb = int(colour, 16)
    band = bytes(((rgb & 0xFF), (rgb >> 8) & 0xFF, rgb >> 16))
    stride = (w * 3 + 3) // 4 * 4
    rows = []
    for row in range(h - 1, -1, -1):  # bottom-up
        pixel = band if top <= row < bottom else b"\0\0\0"
        rows.append((pixel * w).ljust(stride, b"\0"))
    body = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def main(args):
    if len(args) < 2:
        fail(__doc__)
    what = args[0]
    if what == "png-size" and len(args) == 2:
        print(*png_size(args[1]))
    elif what == "bmp-size" and len(args) == 2:
        print(*bmp_size(args[1]))
    elif what == "count" and len(args) == 7:
        print(count(args[1], *map(int, args[2:6]), args[6]))
    elif what == "band-bmp" and len(args) == 7:
        band_bmp(args[1], *map(int, args[2:6]), args[6])
    elif what == "has-utf16" and len(args) == 3:
        with open(args[1], "rb") as f:
            sys.exit(0 if args[2].encode("utf-16-le") in f.read() else 1)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
