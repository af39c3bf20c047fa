#!/usr/bin/env python3
"""Draws the about box's picture into resources/RCDATA/QMABOUT.png: 128x128
with alpha, a map of units on a blue tile (five nodes and the uses lines
between them, one marked circular in orange) under a quill. Run it again
after changing the drawing; the file it writes is committed."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "RCDATA", "QMABOUT.png")
SIZE = 128
SAMPLES = 4  # per axis, for smooth edges


def png(pixels):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def over(dst, rgb, a):
    """Lays colour rgb with coverage a over the straight-alpha pixel dst."""
    r0, g0, b0, a0 = dst
    a0 /= 255
    na = a + a0 * (1 - a)
    if na <= 0:
        return dst
    mix = [(c * a + c0 * a0 * (1 - a)) / na for c, c0 in zip(rgb, (r0, g0, b0))]
    return (round(mix[0]), round(mix[1]), round(mix[2]), round(na * 255))


def paint(img, inside, colour):
    """Covers every pixel by the share of its samples that `inside` accepts;
    colour is an (r, g, b) or a function of (x, y) giving one."""
    for y in range(SIZE):
        for x in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    hits += inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
            if hits:
                rgb = colour(x, y) if callable(colour) else colour
                img[y][x] = over(img[y][x], rgb, hits / SAMPLES ** 2)


def rounded_square(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2
    return inside


def quill(tipx, tipy, angle, length, width):
    """A feather: a pointed oval along `angle` from the tip, its width
    growing from the tip and narrowing to the end."""
    ux, uy = math.cos(angle), math.sin(angle)

    def inside(x, y):
        along = (x - tipx) * ux + (y - tipy) * uy
        across = -(x - tipx) * uy + (y - tipy) * ux
        if not 0 <= along <= length:
            return False
        t = along / length
        half = width / 2 * math.sin(math.pi * t ** 0.7)
        return abs(across + width * 0.15 * math.sin(math.pi * t)) <= half
    return inside


def main():
    img = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    # The tile: a vertical blue gradient with a darker rim.
    paint(img, rounded_square(4, 4, 124, 124, 18), (22, 62, 128))
    paint(img, rounded_square(7, 7, 121, 121, 15),
          lambda x, y: (round(40 + 40 * y / SIZE), round(110 + 60 * y / SIZE), round(200 + 40 * y / SIZE)))
    nodes = {"root": (34, 36), "a": (30, 92), "b": (66, 64), "c": (98, 34), "d": (94, 96)}
    edges = [("root", "b"), ("root", "a"), ("b", "c"), ("b", "d"), ("a", "d")]
    for s, e in edges:
        paint(img, segment(*nodes[s], *nodes[e], 4), (235, 242, 252))
    # The circular use, from the last unit back up to the middle one.
    paint(img, segment(*nodes["d"], *nodes["b"], 4), (255, 160, 40))
    for name, (x, y) in nodes.items():
        paint(img, disc(x, y, 10), (18, 48, 104))
        paint(img, disc(x, y, 7.5), (255, 160, 40) if name == "d" else (255, 255, 255))
    # The quill across the upper right, its tip on the middle unit.
    paint(img, quill(70, 60, -0.95, 62, 18), (250, 250, 245))
    paint(img, segment(70, 60, 70 + 58 * math.cos(-0.95), 60 + 58 * math.sin(-0.95), 1.6), (150, 160, 175))
    paint(img, segment(66, 66, 71, 59, 3), (30, 30, 40))
    with open(OUT, "wb") as f:
        f.write(png(img))


if __name__ == "__main__":
    main()
