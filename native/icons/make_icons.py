#!/usr/bin/env python3
"""Draws the application icon set (PNG files and icon.ico) with the standard library only.

A rounded square in the brand gradient with a white speech bubble holding a "Z".
Run from this folder: python3 make_icons.py
"""
import struct
import zlib

SS = 4  # supersampling per axis


def inside_rounded_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


# Shapes in unit coordinates (0..1).
BUBBLE = (0.20, 0.22, 0.80, 0.68, 0.14)
TAIL = [(0.30, 0.62), (0.46, 0.66), (0.26, 0.82)]
Z = [(0.36, 0.32), (0.64, 0.32), (0.64, 0.38), (0.45, 0.53), (0.64, 0.53), (0.64, 0.59),
     (0.36, 0.59), (0.36, 0.53), (0.55, 0.38), (0.36, 0.38)]


def sample(u, v):
    """Colour (r, g, b, a) at unit coordinates."""
    if not inside_rounded_rect(u, v, 0.02, 0.02, 0.98, 0.98, 0.22):
        return (0, 0, 0, 0)
    t = (u + v) / 2
    bg = (int(22 + (64 - 22) * t), int(120 + (88 - 120) * t), int(230 + (200 - 230) * t), 255)
    in_bubble = inside_rounded_rect(u, v, *BUBBLE) or inside_polygon(u, v, TAIL)
    if in_bubble and not inside_polygon(u, v, Z):
        return (255, 255, 255, 255)
    return bg


def render(size):
    rows = []
    n = SS * SS
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = sample((x + (sx + 0.5) / SS) / size, (y + (sy + 0.5) / SS) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3]
            if a == 0:
                row += bytes(4)
            else:
                row += bytes((acc[0] // a, acc[1] // a, acc[2] // a, a // n))
        rows.append(bytes(row))
    return rows


def png(size):
    rows = render(size)
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(sizes):
    images = [png(s) for s in sizes]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for s, data in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(images)


if __name__ == "__main__":
    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        with open(name, "wb") as f:
            f.write(png(size))
    with open("icon.ico", "wb") as f:
        f.write(ico([32, 16, 24, 48, 64, 256]))
