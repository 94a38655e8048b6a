#!/usr/bin/env python3
"""Writes seed pictures for the picture decoder's fuzzer: small bitmaps of every depth and compression the
reader knows, each once as a bare BMP file and once behind the 8-byte header of stored pictures."""
import os
import struct
import sys


def bmp(width, height, bpp, compression=0, pixels=b"", palette=None, info_size=40, masks=b""):
    palette = palette if palette is not None else (b"\x00\x00\x00\x00\xff\xff\xff\x00" * (1 << bpp) if bpp <= 8 else b"")
    if info_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bpp)
        palette = b"".join(palette[i:i + 3] for i in range(0, len(palette), 4))
    else:
        info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bpp, compression, len(pixels), 2835,
                           2835, 0, 0)
        info += masks
        info += b"\x00" * (info_size - len(info))
    offset = 14 + len(info) + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def rows(width, height, bpp, byte=0x5A):
    stride = ((width * bpp + 31) // 32) * 4
    return bytes([byte]) * (stride * height)


def with_header(bitmap):
    return struct.pack("<HHI", 1, 0x0100, len(bitmap)) + bitmap


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {
        "1bit": bmp(9, 5, 1, pixels=rows(9, 5, 1)),
        "4bit": bmp(7, 3, 4, pixels=rows(7, 3, 4)),
        "8bit": bmp(5, 4, 8, pixels=rows(5, 4, 8)),
        "16bit": bmp(3, 3, 16, pixels=rows(3, 3, 16)),
        "24bit": bmp(5, 3, 24, pixels=rows(5, 3, 24)),
        "32bit": bmp(2, 2, 32, pixels=rows(2, 2, 32)),
        "top-down": bmp(4, -4, 24, pixels=rows(4, 4, 24)),
        "bitfields": bmp(2, 2, 16, compression=3, pixels=rows(2, 2, 16),
                         masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
        "v5-header": bmp(3, 2, 32, pixels=rows(3, 2, 32), info_size=124),
        # Runs, an end of line, a delta and the end of the picture.
        "rle8": bmp(8, 4, 8, compression=1, pixels=bytes([4, 1, 0, 3, 1, 2, 3, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1])),
        "rle4": bmp(8, 2, 4, compression=2, pixels=bytes([6, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1])),
        "core-header": bmp(6, 3, 1, pixels=rows(6, 3, 1), info_size=12),
        "claims-100000-by-100000": bmp(100000, 100000, 24, pixels=rows(4, 4, 24)),
        "claims-5000-by-5000": bmp(5000, 5000, 24, pixels=rows(4, 4, 24)),
        "truncated": bmp(16, 16, 24, pixels=rows(16, 16, 24))[:90],
    }
    for name, bitmap in seeds.items():
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bitmap)
        with open(os.path.join(out, name + ".stored"), "wb") as f:
            f.write(with_header(bitmap))


if __name__ == "__main__":
    main()
