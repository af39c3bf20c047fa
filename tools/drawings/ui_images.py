#!/usr/bin/env python3
"""Draws the user-interface components' pictures into resources/RCDATA/:
the log view's level strip (LazyLogTreeImgListPng.png, seven 16x16 glyphs
with alpha: debug green dot, warning amber triangle, info blue "i", error
red cross, none grey dot, debug 2 and 3 green dots with one and two rings)
and the search box's form text (TSEARCHBOX.dfm) with its caps, body and
buttons embedded as PNG data in their normal, disabled and hot looks. Run
it again after changing a drawing; the files it writes are committed.
The fonts are set by the frame's code: the form reader knows no font
properties."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "RCDATA")
CLEAR = (0, 0, 0, 0)


def png(pixels):
    h = len(pixels)
    w = len(pixels[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas(w, h, c=CLEAR):
    return [[c] * w for _ in range(h)]


def blend(img, x, y, rgb, a):
    """Lays colour rgb with coverage a (0..1) over the pixel."""
    if not (0 <= y < len(img) and 0 <= x < len(img[0])) or a <= 0:
        return
    r0, g0, b0, a0 = img[y][x]
    a = min(a, 1.0)
    na = a + a0 / 255 * (1 - a)
    if na <= 0:
        return
    mix = [(c * a + c0 * a0 / 255 * (1 - a)) / na for c, c0 in zip(rgb, (r0, g0, b0))]
    img[y][x] = (round(mix[0]), round(mix[1]), round(mix[2]), round(na * 255))


def disc(img, cx, cy, r, rgb, ring=None):
    """A filled disc (or, with ring=(r0, r1), an annulus), edges smoothed."""
    for y in range(len(img)):
        for x in range(len(img[0])):
            cover = 0
            for sy in range(4):
                for sx in range(4):
                    d = math.hypot(x + (sx + 0.5) / 4 - cx, y + (sy + 0.5) / 4 - cy)
                    cover += (ring[0] <= d <= ring[1]) if ring else d <= r
            blend(img, x, y, rgb, cover / 16)


def line(img, x0, y0, x1, y1, width, rgb):
    for y in range(len(img)):
        for x in range(len(img[0])):
            cover = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    dx, dy = x1 - x0, y1 - y0
                    t = max(0, min(1, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
                    cover += math.hypot(px - x0 - t * dx, py - y0 - t * dy) <= width / 2
            blend(img, x, y, rgb, cover / 16)


def triangle(img, pts, rgb):
    (ax, ay), (bx, by), (cx, cy) = pts

    def inside(px, py):
        d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by)
        d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy)
        d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    for y in range(len(img)):
        for x in range(len(img[0])):
            cover = sum(inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) for sy in range(4) for sx in range(4))
            blend(img, x, y, rgb, cover / 16)


GREEN, AMBER, BLUE, RED, GREY = (40, 160, 60), (240, 170, 20), (40, 100, 210), (210, 40, 40), (150, 150, 150)
WHITE = (255, 255, 255)


def level_glyphs():
    glyphs = []
    g = canvas(16, 16)
    disc(g, 8, 8, 4.5, GREEN)
    glyphs.append(g)                                   # 0 debug
    g = canvas(16, 16)
    triangle(g, [(8, 1.5), (15, 14.5), (1, 14.5)], AMBER)
    line(g, 8, 6, 8, 10, 1.6, WHITE)
    disc(g, 8, 12.4, 0.9, WHITE)
    glyphs.append(g)                                   # 1 warning
    g = canvas(16, 16)
    disc(g, 8, 8, 7, BLUE)
    disc(g, 8, 4.6, 1.1, WHITE)
    line(g, 8, 7, 8, 12, 2, WHITE)
    glyphs.append(g)                                   # 2 info
    g = canvas(16, 16)
    line(g, 3, 3, 13, 13, 3, RED)
    line(g, 13, 3, 3, 13, 3, RED)
    glyphs.append(g)                                   # 3 error
    g = canvas(16, 16)
    disc(g, 8, 8, 4.5, GREY)
    glyphs.append(g)                                   # 4 none
    g = canvas(16, 16)
    disc(g, 8, 8, 3.5, GREEN)
    disc(g, 8, 8, 0, GREEN, ring=(5, 6.2))
    glyphs.append(g)                                   # 5 debug 2
    g = canvas(16, 16)
    disc(g, 8, 8, 2.5, GREEN)
    disc(g, 8, 8, 0, GREEN, ring=(4, 5))
    disc(g, 8, 8, 0, GREEN, ring=(6.4, 7.4))
    glyphs.append(g)                                   # 6 debug 3
    strip = [sum((glyph[y] for glyph in glyphs), []) for y in range(16)]
    return png(strip)


FRAME, HOT = (0xAB, 0xAD, 0xB3), (0x3D, 0x7B, 0xAD)
NORMAL_GLYPH, DISABLED_GLYPH = (90, 90, 90), (200, 200, 200)


def cap(w, frame, left):
    """A cap of the box: white inside a 1-pixel frame rounded at the outer
    corners (radius 3); the inner side is open, as the body continues it."""
    img = canvas(w, 22)
    r = 3.0
    for y in range(22):
        for x in range(w):
            ox = x if left else w - 1 - x           # distance from the outer side
            cx = r if ox < r else ox + 0.5
            cy = r if y < r else (22 - r if y > 21 - r else y + 0.5)
            corner = ox < r and (y < r or y > 21 - r)
            d = math.hypot(ox + 0.5 - cx, y + 0.5 - cy) if corner else 0
            if corner and d > r:
                continue
            edge = (corner and d > r - 1) or ox == 0 or y == 0 or y == 21
            img[y][x] = frame + (255,) if edge else WHITE + (255,)
    return png(img)


def body(frame):
    img = canvas(4, 22, WHITE + (255,))
    for x in range(4):
        img[0][x] = img[21][x] = frame + (255,)
    return png(img)


def search_glyph(rgb):
    img = canvas(15, 22)
    disc(img, 6.5, 9.5, 0, rgb, ring=(2.6, 4.0))
    line(img, 9.5, 12.5, 12.5, 15.5, 2.2, rgb)
    return png(img)


def clear_glyph(rgb):
    img = canvas(17, 22)
    line(img, 5, 8, 11, 14, 1.8, rgb)
    line(img, 11, 8, 5, 14, 1.8, rgb)
    return png(img)


def dropdown_glyph(rgb):
    img = canvas(17, 21)
    triangle(img, [(5, 9), (12, 9), (8.5, 13)], rgb)
    return png(img)


def data(name, blob):
    """A picture property as the form text writes it: the graphic class as
    a short string, then the PNG file, in hex lines."""
    raw = bytes([len("TPngImage")]) + b"TPngImage" + blob
    text = raw.hex().upper()
    lines = [text[i:i + 64] for i in range(0, len(text), 64)]
    out = "      %s.Data = {\r\n" % name
    out += "\r\n".join("        " + l for l in lines[:-1] + [lines[-1] + "}"]) + "\r\n"
    return out


def image(name, props, pictures, tail=""):
    out = "    object %s: TStateImage\r\n" % name
    out += "".join("      %s\r\n" % p for p in props)
    out += "".join(data(n, b) for n, b in pictures)
    out += "".join("      %s\r\n" % p for p in tail)
    out += "    end\r\n"
    return out


def search_box():
    left, left_hot = cap(14, FRAME, True), cap(14, HOT, True)
    right, right_hot = cap(13, FRAME, False), cap(13, HOT, False)
    mid, mid_hot = body(FRAME), body(HOT)
    s_n, s_d, s_h = search_glyph(NORMAL_GLYPH), search_glyph(DISABLED_GLYPH), search_glyph(HOT)
    c_n, c_d, c_h = clear_glyph(NORMAL_GLYPH), clear_glyph(DISABLED_GLYPH), clear_glyph(HOT)
    d_n, d_d, d_h = dropdown_glyph(NORMAL_GLYPH), dropdown_glyph(DISABLED_GLYPH), dropdown_glyph(HOT)
    t = "object SearchBox: TSearchBox\r\n"
    t += ("  Left = 0\r\n  Top = 0\r\n  Width = 409\r\n  Height = 23\r\n  Constraints.MinWidth = 30\r\n"
          "  DoubleBuffered = True\r\n  TabOrder = 0\r\n  OnEnter = FrameEnter\r\n")
    t += ("  object pnlResize: TPanel\r\n    Left = 0\r\n    Top = 0\r\n    Width = 409\r\n    Height = 23\r\n"
          "    Align = alClient\r\n    BevelOuter = bvNone\r\n    Color = clWindow\r\n    ParentBackground = False\r\n"
          "    TabOrder = 0\r\n    OnResize = pnlResizeResize\r\n")
    t += image("imgBody", ["Left = 13", "Top = 1", "Width = 386", "Height = 22", "Constraints.MaxHeight = 22",
                           "Constraints.MinHeight = 22", "Stretch = True", "Transparent = True",
                           "OnClick = imgBodyClick"],
               [("Picture", mid), ("PictureEnabled", mid), ("PictureHot", mid_hot)], ["AutoState = False"])
    t += ("    object lblCaptionRight: TStaticText\r\n      Left = 302\r\n      Top = 5\r\n      Width = 54\r\n"
          "      Height = 17\r\n      Caption = 'Addresses'\r\n      Color = clWhite\r\n"
          "      Cursor = -21\r\n"
          "      ParentColor = False\r\n      TabOrder = 1\r\n"
          "      Transparent = False\r\n      OnClick = imgDropDownClick\r\n"
          "      OnMouseEnter = lblCaptionRightMouseEnter\r\n      OnMouseLeave = lblCaptionRightMouseLeave\r\n"
          "    end\r\n")
    t += image("imgLeft", ["Left = 0", "Top = 1", "Width = 14", "Height = 22", "Transparent = True"],
               [("Picture", left), ("PictureEnabled", left), ("PictureHot", left_hot)], ["AutoState = False"])
    t += image("imgRight", ["Left = 396", "Top = 1", "Width = 13", "Height = 22", "AutoSize = True",
                            "Transparent = True"],
               [("Picture", right), ("PictureEnabled", right), ("PictureHot", right_hot)], ["AutoState = False"])
    t += image("imgSearch", ["Left = 370", "Top = 2", "Width = 15", "Height = 22", "AutoSize = True",
                             "Constraints.MinHeight = 21", "Transparent = True", "OnClick = imgSearchClick"],
               [("Picture", s_n), ("PictureEnabled", s_n), ("PictureDisabled", s_d), ("PictureHot", s_h)],
               ["AutoState = True", "State = isDisabled"])
    t += image("imgDropDown", ["Left = 353", "Top = 2", "Width = 17", "Height = 21", "Cursor = -21",
                               "Constraints.MaxHeight = 22", "Constraints.MinHeight = 21", "Transparent = True",
                               "OnClick = imgDropDownClick"],
               [("Picture", d_n), ("PictureEnabled", d_n), ("PictureDisabled", d_d), ("PictureHot", d_h)],
               ["AutoState = True"])
    t += ("    object edtSearch: TEdit\r\n      Left = 11\r\n      Top = 6\r\n      Width = 289\r\n"
          "      Height = 14\r\n      AutoSize = False\r\n      BorderStyle = bsNone\r\n      TabOrder = 2\r\n"
          "      TextHint = 'Search'\r\n      OnChange = edtSearchChange\r\n      OnEnter = edtSearchEnter\r\n"
          "      OnExit = edtSearchExit\r\n      OnKeyDown = edtSearchKeyDown\r\n"
          "      OnKeyPress = edtSearchKeyPress\r\n    end\r\n")
    t += image("imgClear", ["Left = 384", "Top = 2", "Width = 17", "Height = 22", "AutoSize = True",
                            "Constraints.MinHeight = 21", "Transparent = True", "OnClick = imgClearClick"],
               [("Picture", c_d), ("PictureEnabled", c_n), ("PictureDisabled", c_d), ("PictureHot", c_h)],
               ["AutoState = True", "State = isDisabled"])
    t += "  end\r\nend\r\n"
    return t


def main():
    with open(os.path.join(ROOT, "LazyLogTreeImgListPng.png"), "wb") as f:
        f.write(level_glyphs())
    with open(os.path.join(ROOT, "TSEARCHBOX.dfm"), "w", newline="") as f:
        f.write(search_box())


if __name__ == "__main__":
    main()
