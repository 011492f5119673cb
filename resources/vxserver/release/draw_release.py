#!/usr/bin/env python3
"""Draws the release dialog's picture, a 414 x 484 panel (the picture control's 276 x 298 dialog
units at 96 DPI), as a PNG:

    draw_release.py OUTPUT.png

The About box's blue with the program's speaker and its sound on a lighter tile, the name in
round strokes below it, and a download mark: an arrow into a tray inside a ring. It draws with
the shapes of the About picture's script, sampling every pixel 4 x 4 times. The PNG beside this
script is its output; run it again after a change and look at the result."""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "volarix", "dialogs",
                                "about"))
import draw_about as about  # noqa: E402
from draw_about import Capsule, Layer, Polygon, RoundRect, Ring, letter, mix, polyline, rgb  # noqa: E402

WIDTH, HEIGHT = 414, 484
WHITE = (255, 255, 255)


def picture():
    top, bottom = rgb("#2f86ea"), rgb("#0d3a88")

    def background(x, y):
        base = mix(top, bottom, y / HEIGHT)
        # A broad light from above the speaker.
        light = max(0.0, 1 - math.hypot(x - WIDTH / 2, y + 30) / 420) * 0.30
        return mix(base, WHITE, light)

    layers = [Layer([RoundRect(-1, -1, WIDTH + 1, HEIGHT + 1, 0)], background)]

    # The program's mark, as in the About picture but larger: a speaker and three waves on a tile,
    # the whole of them centred on it.
    cx, cy, s = WIDTH / 2, 150, 1.45
    layers.append(Layer([RoundRect(cx - 92, cy - 92, cx + 92, cy + 92, 32)], WHITE, 0.14))

    def at(u, v):
        return (cx + (u - 72) * s, cy + (v - 95) * s)

    layers.append(Layer([Polygon([at(29, 80), at(45, 80), at(67, 60), at(67, 130), at(45, 110), at(29, 110)])],
                        WHITE))
    for radius, spread, opacity in ((17, 52, 1.0), (31, 50, 0.85), (45, 46, 0.65)):
        layers.append(Layer([Ring(*at(67, 95), radius * s, 8 * s, -spread, spread)], WHITE, opacity))

    # The name, centred under the mark.
    stroke, cap, y0 = 7, 32, 278
    widths = {"V": 25, "O": 32, "L": 18, "A": 26, "R": 21, "I": 0, "X": 24}
    gap = 5 + stroke
    total = sum(widths[kind] for kind in "VOLARIX") + gap * 6
    shapes, x = [], (WIDTH - total) / 2
    for kind in "VOLARIX":
        shapes += letter(kind, x, y0, widths[kind], cap, stroke)
        x += widths[kind] + gap
    layers.append(Layer(shapes, WHITE))
    layers.append(Layer([RoundRect((WIDTH - total) / 2, 336, (WIDTH + total) / 2, 338, 1)], WHITE, 0.35))

    # The download mark: a ring, and in it an arrow that points into a tray.
    mx, my = WIDTH / 2, 412
    layers.append(Layer([Ring(mx, my, 40, 6, 0, 360)], WHITE, 0.9))
    arrow = polyline([(mx, my - 22), (mx, my + 6)], 7) + polyline([(mx - 13, my - 6), (mx, my + 7), (mx + 13, my - 6)], 7)
    tray = polyline([(mx - 19, my + 8), (mx - 19, my + 18), (mx + 19, my + 18), (mx + 19, my + 8)], 5)
    layers.append(Layer(arrow + tray, WHITE))
    return layers


def write_png(pixels, path):
    rows = bytearray()
    for row in pixels:
        rows.append(0)  # no filter
        for r, g, b in row:
            rows += bytes((round(r), round(g), round(b)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                  + chunk(b"IEND", b""))


if __name__ == "__main__":
    # The About picture's renderer works on its module's size.
    about.WIDTH, about.HEIGHT = WIDTH, HEIGHT
    write_png(about.render(picture()), sys.argv[1])
