#!/usr/bin/python3
"""Copies JPEG photos and gives each the Exif block a camera writes: orientation 1 and a 160 x 120
embedded JPEG thumbnail.  Usage: add_exif_thumbnail.py SOURCE_DIR TARGET_DIR"""
import io
import os
import struct
import sys

from PIL import Image


def exif_segment(thumb):
    tiff = b"II*\0" + struct.pack("<I", 8)
    tiff += struct.pack("<H", 1) + struct.pack("<HHIHH", 0x112, 3, 1, 1, 0)
    ifd1 = 8 + 2 + 12 + 4
    tiff += struct.pack("<I", ifd1)
    data = ifd1 + 2 + 3 * 12 + 4
    tiff += struct.pack("<H", 3) + struct.pack("<HHIHH", 0x103, 3, 1, 6, 0)
    tiff += struct.pack("<HHII", 0x201, 4, 1, data) + struct.pack("<HHII", 0x202, 4, 1, len(thumb))
    tiff += struct.pack("<I", 0) + thumb
    body = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def main():
    source, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if not name.lower().endswith(".jpg"):
            continue
        data = open(os.path.join(source, name), "rb").read()
        with Image.open(io.BytesIO(data)) as im:
            im.draft("RGB", (160, 120))
            small = im.convert("RGB").resize((160, 120))
        buf = io.BytesIO()
        small.save(buf, "JPEG", quality=85)
        at = 2
        if data[2:4] == b"\xff\xe0":
            at = 4 + struct.unpack(">H", data[4:6])[0]
        with open(os.path.join(target, name), "wb") as out:
            out.write(data[:at] + exif_segment(buf.getvalue()) + data[at:])


if __name__ == "__main__":
    main()
