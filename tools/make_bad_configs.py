#!/usr/bin/env python3
"""Writes the damaged config.ini fixtures into tests/data/bad_config/.

Each file is a config.ini as it turns up on people's machines after a crash, a bad copy or the
wrong editor: binary noise, NUL bytes, byte sequences that are no GB18030 text, or text in
another encoding. Some hold the [information] keys among the damage, some hold nothing usable.
The huge (10 MB) files are made by tests/tst_bad_config.cpp at test time and are not committed.

The output is deterministic: running the script again rewrites the same bytes. The files are
committed, so the tests never need Python. Run from anywhere:

    python3 tools/make_bad_configs.py
"""

import random
from pathlib import Path

OUT_DIR = Path(__file__).resolve().parent.parent / "tests" / "data" / "bad_config"


def gb(text):
    return text.encode("gb18030")


def noise(seed, size):
    return random.Random(seed).randbytes(size)


FILES = {
    # Nothing but noise: no section, no key.
    "random_binary.ini": noise(1, 4096),
    # The keys between two blocks of noise; picdefault holds bytes that are no number.
    "binary_with_keys.ini": noise(2, 2048)
    + b"\r\n[information]\r\ntext1="
    + gb("雪花飘飘")
    + b"\r\ntext2="
    + gb("新年快乐")
    + b"\r\npicdefault=\x01\xfe\x00\xff\r\n"
    + noise(3, 2048),
    # A file of NUL bytes only, as a crash during a write can leave behind.
    "nul_bytes.ini": bytes(65536),
    # Runs of NUL bytes between the lines of a good file.
    "nul_between_lines.ini": bytes(100)
    + b"\r\n[information]\r\n"
    + bytes(50)
    + b"\r\ntext1="
    + gb("大雪")
    + b"\r\n"
    + bytes(10)
    + b"\r\ntext2="
    + gb("小雪")
    + b"\r\n\0\0\0\r\npicdefault=2\r\n"
    + bytes(100),
    # Lead bytes without trail bytes, bytes that start no character, a cut-off character at the
    # end of a value; picdefault is a full-width digit, which is no number here.
    "invalid_sequences.ini": b"[information]\r\ntext1=\x81\x20ok\xff\r\ntext2=\xc0\xaf\x80\xfe"
    + b"\r\npicdefault=\xa3\xb1\r\n",
    # Saved as UTF-8 by an editor: the lines are read as GB18030 all the same.
    "utf8_text.ini": b"[information]\r\ntext1="
    + "雪花".encode("utf-8")
    + b"\r\ntext2="
    + "快乐".encode("utf-8")
    + b"\r\npicdefault=1\r\n",
    # Saved as "Unicode" (UTF-16 with a byte order mark): every other byte is NUL and no line is
    # a section header.
    "utf16.ini": "\ufeff[information]\r\ntext1=雪花\r\ntext2=快乐\r\npicdefault=1\r\n".encode(
        "utf-16-le"
    ),
}


def main():
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for name, content in FILES.items():
        (OUT_DIR / name).write_bytes(content)
        print(f"{name}: {len(content)} bytes")


if __name__ == "__main__":
    main()
