#!/usr/bin/env python3
"""Writes the ground-picture fixtures into tests/data/bmp/.

Every good file holds the same small picture, PICTURE_WIDTH x PICTURE_HEIGHT pixels on a black
background with a few coloured pixels at known places (see COLOURED), stored in one of the ways
image editors write BMP files. The bad files are damaged, lie about their size, declare a huge
size or are no picture at all. tests/tst_picture_loader.cpp draws the same picture and compares.

The output is deterministic: running the script again rewrites the same bytes. The files are
committed, so the tests never need Python. Run from anywhere:

    python3 tools/make_bmp_fixtures.py
"""

import hashlib
import struct
import zlib
from pathlib import Path

OUT_DIR = Path(__file__).resolve().parent.parent / "tests" / "data" / "bmp"

# 37 is odd on purpose: every row of every depth then ends in padding bytes.
PICTURE_WIDTH = 37
PICTURE_HEIGHT = 12

BLACK = (0, 0, 0)
RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
MAGENTA = (255, 0, 255)
CYAN = (0, 255, 255)
PALE = (244, 250, 188)
GREY = (128, 128, 128)

# (x, y) -> colour, y counted from the top. Keep in step with the test.
COLOURED = {
    (0, 0): RED,
    (36, 0): GREEN,
    (0, 11): BLUE,
    (36, 11): WHITE,
    (18, 6): YELLOW,
    (10, 9): CYAN,
    (11, 9): PALE,
    (12, 9): GREY,
}
for _x in range(4, 32):  # a long run, which RLE stores as one encoded run
    COLOURED[(_x, 3)] = MAGENTA

# The palette of the 4- and 8-bit files; index 0 is the black background.
PALETTE = [BLACK, RED, GREEN, BLUE, WHITE, YELLOW, MAGENTA, CYAN, PALE, GREY]

BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS = 0, 1, 2, 3
MASKS_555 = (0x7C00, 0x03E0, 0x001F)
MASKS_565 = (0xF800, 0x07E0, 0x001F)
MASKS_8888 = (0x00FF0000, 0x0000FF00, 0x000000FF)
MASKS_BGRX = (0x0000FF00, 0x00FF0000, 0xFF000000)  # an unusual but valid channel order
ALPHA_8888 = 0xFF000000


def full_palette():
    """PALETTE padded to 256 entries with greys, none of them black."""
    return PALETTE + [(i, i, i) for i in range(len(PALETTE), 256)]


def picture():
    """The rows of the picture, top row first, as colour tuples."""
    return [[COLOURED.get((x, y), BLACK) for x in range(PICTURE_WIDTH)]
            for y in range(PICTURE_HEIGHT)]


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def pack_indices(row, bits):
    """Packs palette indices into one BMP row, most significant bits first, padded to 4 bytes."""
    out = bytearray(stride(len(row), bits))
    per_byte = 8 // bits
    for x, index in enumerate(row):
        shift = 8 - bits * (x % per_byte + 1)
        out[x // per_byte] |= index << shift
    return bytes(out)


def channel(value, mask):
    """Scales an 8-bit value into the bits of mask."""
    if not mask:
        return 0
    shift = (mask & -mask).bit_length() - 1
    width = (mask >> shift).bit_length()
    return ((value >> (8 - width)) << shift) & mask if width <= 8 else (value << shift) & mask


def pack_masked(row, bits, masks, alpha_mask=0, alphas=None):
    out = bytearray()
    for x, (r, g, b) in enumerate(row):
        value = channel(r, masks[0]) | channel(g, masks[1]) | channel(b, masks[2])
        value |= channel(255 if alphas is None else alphas[x], alpha_mask)
        out += value.to_bytes(bits // 8, "little")
    return bytes(out) + bytes(stride(len(row), bits) - len(out))


def pack_bgr(row):
    out = b"".join(bytes((b, g, r)) for r, g, b in row)
    return out + bytes(stride(len(row), 24) - len(out))


def rows_bottom_up(packed_rows, top_down):
    return b"".join(packed_rows if top_down else reversed(packed_rows))


def info_header(size, width, height, bits, compression, image_size, colours_used=0,
                masks=(0, 0, 0), alpha_mask=0):
    """A BITMAPINFOHEADER (40 bytes), or a V4 (108) or V5 (124) header when size says so."""
    header = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size,
                         2835, 2835, colours_used, 0)
    if size >= 108:
        header += struct.pack("<IIII", *masks, alpha_mask)
        header += struct.pack("<I", 0x73524742)  # LCS_sRGB ("sRGB")
        header += bytes(36 + 12)  # colour space end points, gamma
    if size >= 124:
        header += struct.pack("<IIII", 4, 0, 0, 0)  # LCS_GM_IMAGES, no profile, reserved
    assert len(header) == size
    return header


def core_header(width, height, bits):
    """The OS/2 BITMAPCOREHEADER: 12 bytes, 16-bit sizes."""
    return struct.pack("<IHHHH", 12, width, height, 1, bits)


def bmp_file(header, extra, pixels, offset=None, file_size=None):
    """Puts the file header in front: "BM", size, two reserved words, offset of the pixels."""
    start = 14 + len(header) + len(extra)
    total = start + len(pixels)
    return (b"BM" + struct.pack("<IHHI", total if file_size is None else file_size, 0, 0,
                                start if offset is None else offset)
            + header + extra + pixels)


def palette_bytes(colours, entry_size=4):
    return b"".join(bytes((b, g, r, 0)[:entry_size]) for r, g, b in colours)


def indexed_rows(palette):
    index = {colour: i for i, colour in enumerate(palette)}
    return [[index[c] for c in row] for row in picture()]


def rle_row(row, nibbles, jumps):
    """Encodes one row: encoded runs for repeats, absolute runs for mixed pixels, and the black
    tail of the row left to the end-of-line code, the way editors write it. With jumps, longer
    black gaps are skipped with the delta code instead of a run of black."""
    out = bytearray()
    end = len(row)
    while end > 0 and row[end - 1] == 0:
        end -= 1
    x = 0
    while x < end:
        run = 1
        while x + run < end and run < 255 and row[x + run] == row[x]:
            run += 1
        if jumps and row[x] == 0 and run >= 8:
            out += bytes((0, 2, run, 0))
            x += run
            continue
        if run >= 3 or end - x < 3:
            out += bytes((run, row[x] * 17 if nibbles else row[x]))
            x += run
            continue
        # Absolute mode: at least 3 pixels, up to the next run of 3 equal ones.
        literal = 1
        while x + literal < end and literal < 255:
            rest = row[x + literal:x + literal + 3]
            if len(rest) == 3 and rest[0] == rest[1] == rest[2]:
                break
            literal += 1
        if literal < 3:
            out += bytes((1, row[x] * 17 if nibbles else row[x]))
            x += 1
            continue
        pixels = row[x:x + literal]
        if nibbles:
            data = bytes((pixels[i] << 4) | (pixels[i + 1] if i + 1 < literal else 0)
                         for i in range(0, literal, 2))
        else:
            data = bytes(pixels)
        out += bytes((0, literal)) + data + bytes(len(data) % 2)
        x += literal
    return bytes(out) + b"\x00\x00"


def rle_pixels(nibbles, jumps):
    rows = indexed_rows(PALETTE)
    body = b"".join(rle_row(row, nibbles, jumps) for row in reversed(rows))
    return body[:-2] + b"\x00\x01"  # the last end-of-line becomes end-of-bitmap


def png_file(width=PICTURE_WIDTH, height=PICTURE_HEIGHT):
    """The picture as an RGB PNG; with another size, a header declaring it over a short body."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    if (width, height) == (PICTURE_WIDTH, PICTURE_HEIGHT):
        raw = b"".join(b"\x00" + b"".join(bytes(c) for c in row) for row in picture())
    else:
        raw = bytes(64)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def indexed_file(bits, header_size=40, colours_used=0):
    table = full_palette()[:colours_used or (1 << bits)]
    rows = [pack_indices(row, bits) for row in indexed_rows(PALETTE)]
    pixels = rows_bottom_up(rows, False)
    header = info_header(header_size, PICTURE_WIDTH, PICTURE_HEIGHT, bits, BI_RGB, len(pixels),
                         colours_used)
    return bmp_file(header, palette_bytes(table), pixels)


def mono_file(bright_first):
    """1 bit per pixel: black and one pale colour. Every coloured pixel of the picture becomes the
    pale colour; with bright_first the palette lists the pale colour as index 0."""
    palette = [PALE, BLACK] if bright_first else [BLACK, PALE]
    black = palette.index(BLACK)
    rows = [pack_indices([black if c == BLACK else 1 - black for c in row], 1)
            for row in picture()]
    pixels = rows_bottom_up(rows, False)
    header = info_header(40, PICTURE_WIDTH, PICTURE_HEIGHT, 1, BI_RGB, len(pixels))
    return bmp_file(header, palette_bytes(palette), pixels)


def rle_file(bits):
    """RLE4 with a 10-colour palette; RLE8 with a full 256-colour one whose unused entries are
    not black, so pixels the stream skips show up unless they come out as colour 0."""
    nibbles = bits == 4
    pixels = rle_pixels(nibbles=nibbles, jumps=not nibbles)
    table = PALETTE if nibbles else full_palette()
    header = info_header(40, PICTURE_WIDTH, PICTURE_HEIGHT, bits, BI_RLE4 if nibbles else BI_RLE8,
                         len(pixels), len(PALETTE) if nibbles else 0)
    return bmp_file(header, palette_bytes(table), pixels)


def masked_file(bits, masks, header_size=40, alpha_mask=0, alphas=None):
    """16 or 32 bits per pixel with bit-field masks: after a 40-byte header the three masks
    follow it; V4 and V5 headers hold them (and the alpha mask) themselves."""
    rows = [pack_masked(row, bits, masks, alpha_mask, alphas and alphas[y])
            for y, row in enumerate(picture())]
    pixels = rows_bottom_up(rows, False)
    header = info_header(header_size, PICTURE_WIDTH, PICTURE_HEIGHT, bits, BI_BITFIELDS,
                         len(pixels), masks=masks, alpha_mask=alpha_mask)
    extra = struct.pack("<III", *masks) if header_size == 40 else b""
    return bmp_file(header, extra, pixels)


# Alpha of the pixels in the files with an alpha channel: the background is fully transparent,
# the yellow pixel too (so it must come out black), the red one half transparent.
ALPHA_OVERRIDES = {(18, 6): 0, (0, 0): 128}


def alpha_rows():
    return [[ALPHA_OVERRIDES.get((x, y), 0 if COLOURED.get((x, y)) is None else 255)
             for x in range(PICTURE_WIDTH)] for y in range(PICTURE_HEIGHT)]


def plain_file(bits, header_size=40, top_down=False, offset=None):
    """16 (5-5-5), 24 or 32 bits per pixel without masks."""
    if bits == 24:
        rows = [pack_bgr(row) for row in picture()]
    else:
        # 32 bits: the fourth byte, unused, stays zero.
        rows = [pack_masked(row, bits, MASKS_555 if bits == 16 else MASKS_8888)
                for row in picture()]
    pixels = rows_bottom_up(rows, top_down)
    height = -PICTURE_HEIGHT if top_down else PICTURE_HEIGHT
    header = info_header(header_size, PICTURE_WIDTH, height, bits, BI_RGB, len(pixels))
    return bmp_file(header, b"", pixels, offset=offset)


def os2_file(bits):
    if bits == 24:
        extra = b""
        rows = [pack_bgr(row) for row in picture()]
    else:
        extra = palette_bytes(full_palette(), 3)
        rows = [pack_indices(row, 8) for row in indexed_rows(PALETTE)]
    return bmp_file(core_header(PICTURE_WIDTH, PICTURE_HEIGHT, bits), extra,
                    rows_bottom_up(rows, False))


def pixel_offset(bmp):
    return struct.unpack_from("<I", bmp, 10)[0]


def declared(width, height, bits=24, body=64):
    """A well-formed header that declares width x height, followed by a short body."""
    header = info_header(40, width, height, bits, BI_RGB, 0)
    palette = palette_bytes([BLACK, PALE]) if bits == 1 else b""
    return bmp_file(header, palette, bytes(body))


def noise(length):
    out = bytearray()
    counter = 0
    while len(out) < length:
        out += hashlib.sha256(b"driftmere fixture noise %d" % counter).digest()
        counter += 1
    return bytes(out[:length])


def good_files():
    return {
        "1bit.bmp": mono_file(bright_first=False),
        "1bit_bright_first.bmp": mono_file(bright_first=True),
        "4bit.bmp": indexed_file(4),
        "4bit_rle.bmp": rle_file(4),
        "8bit.bmp": indexed_file(8),
        "8bit_rle.bmp": rle_file(8),
        # Some writers stop once the last row is full, without the end code.
        "8bit_rle_no_end_code.bmp": rle_file(8)[:-2],
        "8bit_short_palette_v5.bmp": indexed_file(8, header_size=124, colours_used=len(PALETTE)),
        "16bit_555.bmp": plain_file(16),
        "16bit_555_bitfields.bmp": masked_file(16, MASKS_555),
        "16bit_565_bitfields.bmp": masked_file(16, MASKS_565),
        "24bit.bmp": plain_file(24),
        "24bit_top_down.bmp": plain_file(24, top_down=True),
        "24bit_zero_offset.bmp": plain_file(24, offset=0),
        "24bit_v4.bmp": plain_file(24, header_size=108),
        "32bit.bmp": plain_file(32),
        "32bit_bitfields.bmp": masked_file(32, MASKS_8888),
        "32bit_bitfields_bgrx.bmp": masked_file(32, MASKS_BGRX),
        "32bit_alpha_v4.bmp": masked_file(32, MASKS_8888, 108, ALPHA_8888, alpha_rows()),
        "32bit_alpha_v5.bmp": masked_file(32, MASKS_8888, 124, ALPHA_8888, alpha_rows()),
        "os2_8bit.bmp": os2_file(8),
        "os2_24bit.bmp": os2_file(24),
        "png_named.bmp": png_file(),
    }


def bad_files():
    whole24 = plain_file(24)
    rle8 = rle_file(8)
    png = png_file()
    return {
        "bad_truncated_pixels.bmp": whole24[:len(whole24) - 200],
        # Cut between two codes, after the second row: the decoder itself stops without a word.
        "bad_truncated_rle.bmp": rle8[:pixel_offset(rle8) + 12],
        "bad_truncated_palette.bmp": indexed_file(8)[:14 + 40 + 300],
        "bad_truncated_header.bmp": whole24[:30],
        "bad_lies_about_size.bmp": whole24[:18] + struct.pack("<ii", PICTURE_WIDTH, 1200)
        + whole24[26:],
        "bad_huge.bmp": declared(100000, 100000),
        "bad_too_wide.bmp": declared(16385, 1, bits=1, body=16385 // 8 + 4),
        "bad_too_many_pixels.bmp": declared(8192, 2049),
        "bad_zero_width.bmp": declared(0, PICTURE_HEIGHT),
        "bad_negative_width.bmp": declared(-PICTURE_WIDTH, PICTURE_HEIGHT),
        "bad_zero_height.bmp": declared(PICTURE_WIDTH, 0),
        "bad_depth.bmp": declared(PICTURE_WIDTH, PICTURE_HEIGHT, bits=7),
        # A PNG is read by its content whatever its name; cut inside its pixel data it must fail.
        "bad_truncated_png.bmp": png[:60],
        "bad_huge_png.bmp": png_file(100000, 100000),
        "bad_text.bmp": "这不是图片，只是一段文字。\nNot a picture.\n".encode("utf-8"),
        "bad_empty.bmp": b"",
        "bad_noise.bmp": noise(4096),
        # Exactly at the pixel limit and well-formed except for its missing pixels: it must be
        # reported as incomplete, not as too large.
        "bad_at_limit_truncated.bmp": declared(8192, 2048),
    }


def main():
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    files = {**good_files(), **bad_files()}
    for stale in OUT_DIR.glob("*.bmp"):
        if stale.name not in files:
            stale.unlink()
    for name, data in sorted(files.items()):
        (OUT_DIR / name).write_bytes(data)
    print(f"wrote {len(files)} files into {OUT_DIR}")


if __name__ == "__main__":
    main()
