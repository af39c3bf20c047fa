#!/usr/bin/env python3
"""Draws the lazy tree's check-box strips, utility images, split cursors and
wheel-panning marks and cursors into resources/ (BITMAP/*.bmp, CURSOR/*.cur). Run it again after changing a
drawing; the files it writes are committed.

Each check strip holds 25 images of 16x16 side by side: 0 empty, 1-4 radio
buttons, 5-8 checked radio buttons, 9-12 check boxes, 13-16 checked boxes,
17-20 mixed boxes, 21-24 push buttons; in each group of four the normal,
hot, pressed and disabled look. The top-left pixel is the mask colour.
The utility strip holds 9 images: the drop marks above and below (0, 1),
the sort glyphs ascending and descending, normal and hot (2-5), and three
spare marks (6-8)."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")

# The 16 colours of a 4-bit picture, as (r, g, b).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
           (0, 255, 255), (255, 255, 255)]
MASK = (255, 0, 255)
BLACK, GREY, SILVER, WHITE = (0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255)


def write_bmp(path, pixels, bits):
    h = len(pixels)
    w = len(pixels[0])
    if bits == 4:
        index = {c: i for i, c in enumerate(PALETTE)}
        stride = ((w * 4 + 31) // 32) * 4
        rows = []
        for row in reversed(pixels):
            data = bytearray(stride)
            for x, c in enumerate(row):
                v = index[c]
                data[x // 2] |= v << 4 if x % 2 == 0 else v
            rows.append(bytes(data))
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    else:
        stride = ((w * 24 + 31) // 32) * 4
        rows = []
        for row in reversed(pixels):
            data = bytearray()
            for r, g, b in row:
                data += bytes((b, g, r))
            data += bytes(stride - len(data))
            rows.append(bytes(data))
        palette = b""
    image = b"".join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(image), 2835, 2835, 16 if bits == 4 else 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + image)


def blank(w=16, h=16, c=MASK):
    return [[c] * w for _ in range(h)]


def box(img, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        img[y0][x] = c
        img[y1][x] = c
    for y in range(y0, y1 + 1):
        img[y][x0] = c
        img[y][x1] = c


def fill(img, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = c


def circle(img, cx, cy, r, c, solid=False):
    for y in range(16):
        for x in range(16):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if (solid and d <= r) or (not solid and r - 0.7 <= d <= r + 0.3):
                img[y][x] = c


def check_mark(img, c, tick):
    # A tick leans on its long arm; a check is a short cross-stroke.
    pts = [(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4)] if tick else \
          [(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)]
    for x, y in pts:
        img[y][x] = c
        img[y + 1][x] = c
        if tick:
            img[y - 1][x] = c


def strip(style, tick=False):
    """The 25 images of one look: style is light, dark, flat or xp."""
    if style == "xp":
        frame, face, hot, pressed, dis, mark = (28, 81, 128), WHITE, (255, 240, 207), (176, 176, 167), \
            (202, 200, 187), (33, 161, 33)
    elif style == "dark":
        frame, face, hot, pressed, dis, mark = BLACK, WHITE, SILVER, GREY, SILVER, BLACK
    elif style == "flat":
        frame, face, hot, pressed, dis, mark = GREY, WHITE, SILVER, SILVER, WHITE, BLACK
    else:
        frame, face, hot, pressed, dis, mark = GREY, WHITE, WHITE, SILVER, SILVER, BLACK
    images = [blank()]
    looks = [face, hot, pressed, dis]
    for kind in ("radio", "radio-checked", "box", "box-checked", "box-mixed", "button"):
        for n, inside in enumerate(looks):
            img = blank()
            ink = GREY if n == 3 else mark
            edge = GREY if n == 3 and style != "xp" else frame
            if kind.startswith("radio"):
                circle(img, 7.5, 7.5, 5.5, inside, solid=True)
                circle(img, 7.5, 7.5, 6, edge)
                if kind == "radio-checked":
                    circle(img, 7.5, 7.5, 2, ink, solid=True)
            elif kind == "button":
                fill(img, 1, 2, 14, 13, SILVER if n != 1 else WHITE)
                box(img, 1, 2, 14, 13, edge)
                if n == 2:
                    box(img, 2, 3, 13, 12, GREY)
            else:
                fill(img, 2, 2, 13, 13, inside)
                box(img, 2, 2, 13, 13, edge)
                if style == "dark":
                    box(img, 3, 3, 12, 12, GREY)
                if kind == "box-checked":
                    check_mark(img, ink, tick)
                elif kind == "box-mixed":
                    fill(img, 5, 5, 10, 10, GREY if style != "xp" else mark)
            images.append(img)
    return images


def utilities():
    images = []
    # Drop marks: a bar with an arrow head, above and below.
    for above in (True, False):
        img = blank()
        y = 2 if above else 13
        fill(img, 1, y, 14, y, BLACK)
        for i in range(4):
            yy = y + 1 + i if above else y - 1 - i
            fill(img, 7 - (3 - i), yy, 8 + (3 - i), yy, BLACK)
        images.append(img)
    # Sort glyphs: a triangle up and down, normal (grey) and hot (black).
    for up in (True, False):
        for colour in (GREY, BLACK):
            img = blank()
            for i in range(4):
                y = 6 + i if up else 9 - i
                fill(img, 7 - i, y, 8 + i, y, colour)
            images.append(img)
    # Spare marks: a dot, a cross and a plus.
    img = blank()
    circle(img, 7.5, 7.5, 2, BLACK, solid=True)
    images.append(img)
    img = blank()
    for i in range(4, 12):
        img[i][i] = BLACK
        img[i][15 - i] = BLACK
    images.append(img)
    img = blank()
    fill(img, 4, 7, 11, 8, BLACK)
    fill(img, 7, 4, 8, 11, BLACK)
    images.append(img)
    return images


def join(images):
    return [sum((img[y] for img in images), []) for y in range(16)]


def write_cursor(path, vertical):
    """A 32x32 split cursor: two parallel bars with arrows out to the sides
    (or up and down), hot spot in the middle."""
    size = 32
    ink = [[0] * size for _ in range(size)]
    cx = cy = 15
    for t in range(-10, 11):
        for d in (-2, 2):
            if vertical:
                ink[cy + d][cx + t] = 1
            else:
                ink[cy + t][cx + d] = 1
    for a in range(3, 10):
        for s in (-1, 1):
            w = 10 - a
            for k in range(-w + 1, w):
                x, y = (cx + k, cy + s * (a + 2)) if vertical else (cx + s * (a + 2), cy + k)
                if a >= 6 and 0 <= x < size and 0 <= y < size:
                    ink[y][x] = 1
            x, y = (cx, cy + s * (a + 2)) if vertical else (cx + s * (a + 2), cy)
            ink[y][x] = 1
    write_ink_cursor(path, ink, cx, cy)


def write_ink_cursor(path, ink, cx, cy):
    """A 32x32 cursor file of black ink with a white rim; the mask leaves
    the rest of the square as the screen is."""
    size = 32
    rim = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if not ink[y][x] and any(0 <= y + j < size and 0 <= x + i < size and ink[y + j][x + i]
                                     for j in (-1, 0, 1) for i in (-1, 0, 1)):
                rim[y][x] = 1
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            row += bytes((255, 255, 255, 0)) if rim[y][x] else bytes((0, 0, 0, 0))
        xor_rows.append(bytes(row))
        bits = bytearray(4)
        for x in range(size):
            if not (ink[y][x] or rim[y][x]):
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(bytes(bits))
    dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0) + b"".join(xor_rows) + \
        b"".join(and_rows)
    head = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, cx, cy, len(dib), 22)
    with open(path, "wb") as f:
        f.write(head + dib)


# The eight ways of panning as (dx, dy), named as their cursors are.
PAN_WAYS = {"N": (0, -1), "S": (0, 1), "E": (1, 0), "W": (-1, 0), "NE": (1, -1), "NW": (-1, -1), "SE": (1, 1),
            "SW": (-1, 1)}


def arrow_head(plot, cx, cy, dx, dy, reach, depth):
    """A filled arrow head whose tip lies `reach` pixels from the centre in
    the way (dx, dy), `depth` pixels deep."""
    if dx == 0 or dy == 0:
        for a in range(depth):
            tip = reach - a
            for k in range(-a, a + 1):
                if dx == 0:
                    plot(cx + k, cy + dy * tip)
                else:
                    plot(cx + dx * tip, cy + k)
        return
    # A diagonal head: the corner of a square out along the way.
    for a in range(reach - depth, reach + 1):
        for b in range(reach - depth, reach + 1):
            if a + b >= 2 * reach - depth:
                plot(cx + dx * a, cy + dy * b)


def pan_cursor(ways):
    """The panning cursor: a dot in a small ring where the press was, with
    an arrow head out of it for each way the tree scrolls."""
    size = 32
    ink = [[0] * size for _ in range(size)]
    cx = cy = 15

    def plot(x, y):
        if 0 <= x < size and 0 <= y < size:
            ink[y][x] = 1
    for y in range(size):
        for x in range(size):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= 2 or 9 <= d <= 16:
                ink[y][x] = 1
    for way in ways:
        dx, dy = PAN_WAYS[way]
        arrow_head(plot, cx, cy, dx, dy, 12 if dx == 0 or dy == 0 else 9, 5)
    return ink, cx, cy


def pan_image(ways):
    """The 32x32 mark shown where panning started: a white disc with a grey
    rim, a dot in the middle and black arrow heads; magenta outside it is
    cut away from the window."""
    img = blank(32, 32)
    c = 15.5
    for y in range(32):
        for x in range(32):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= 14.5:
                img[y][x] = GREY if d > 13.2 else WHITE
            if d <= 1.6:
                img[y][x] = BLACK

    def plot(x, y):
        if 0 <= x < 32 and 0 <= y < 32:
            img[y][x] = BLACK
    for way in ways:
        dx, dy = PAN_WAYS[way]
        # The centre between the middle pixels: draw each head once from
        # the pixel on its own side.
        ox = 15 if dx <= 0 else 16
        oy = 15 if dy <= 0 else 16
        arrow_head(plot, ox, oy, dx, dy, 11, 5)
    return img


def xp_button(plus):
    """A 9x9 shaded expand button: a grey-blue frame, a white to silver
    gradient inside and a dark sign."""
    img = blank(9, 9, WHITE)
    frame = (120, 152, 181)
    box(img, 0, 0, 8, 8, frame)
    for y in range(1, 8):
        shade = 255 - (y - 1) * 9
        fill(img, 1, y, 7, y, (shade, shade, min(255, shade + 8)))
    fill(img, 2, 4, 6, 4, BLACK)
    if plus:
        fill(img, 4, 2, 4, 6, BLACK)
    return img


def main():
    bitmaps = os.path.join(ROOT, "BITMAP")
    cursors = os.path.join(ROOT, "CURSOR")
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(cursors, exist_ok=True)
    for name, style, tick in (("LT_CHECK_LIGHT", "light", False), ("LT_CHECK_DARK", "dark", False),
                              ("LT_TICK_LIGHT", "light", True), ("LT_TICK_DARK", "dark", True),
                              ("LT_FLAT", "flat", False)):
        write_bmp(os.path.join(bitmaps, name + ".bmp"), join(strip(style, tick)), 4)
    write_bmp(os.path.join(bitmaps, "LT_XP.bmp"), join(strip("xp")), 24)
    write_bmp(os.path.join(bitmaps, "LT_UTILITIES.bmp"), join(utilities()), 4)
    write_bmp(os.path.join(bitmaps, "LT_XPBUTTONMINUS.bmp"), xp_button(False), 24)
    write_bmp(os.path.join(bitmaps, "LT_XPBUTTONPLUS.bmp"), xp_button(True), 24)
    write_cursor(os.path.join(cursors, "LT_HEADERSPLIT.cur"), False)
    write_cursor(os.path.join(cursors, "LT_VERTSPLIT.cur"), True)
    for name, ways in (("ALL", "N S E W"), ("EW", "E W"), ("NS", "N S")):
        write_bmp(os.path.join(bitmaps, "LT_MOVE" + name + ".bmp"), pan_image(ways.split()), 24)
        write_ink_cursor(os.path.join(cursors, "LT_MOVE" + name + ".cur"), *pan_cursor(ways.split()))
    for way in PAN_WAYS:
        write_ink_cursor(os.path.join(cursors, "LT_MOVE" + way + ".cur"), *pan_cursor([way]))


if __name__ == "__main__":
    main()
