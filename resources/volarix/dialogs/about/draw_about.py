#!/usr/bin/env python3
"""Draws the About box's picture, a 410 x 190 banner (the picture control's 273 x 117 dialog
units at 96 DPI), as a Windows bitmap of 256 colours, run-length encoded (ImageMagick's convert
reduces the drawing's colours; the gradients lose nothing visible, and the program stays small):

    draw_about.py OUTPUT.bmp

A blue tile with the program's speaker and its sound, the name in round strokes, and a row of
level bars below it. Every pixel is sampled 4 x 4 times, so edges are smooth. The bitmap beside
this script is its output; run it again after a change and look at the result."""

import math
import os
import struct
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 410, 190
SAMPLES = 4


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


class Capsule:
    """A stroke from (x0, y0) to (x1, y1), `width` wide, with round ends."""

    def __init__(self, x0, y0, x1, y1, width):
        self.a, self.b, self.r = (x0, y0), (x1, y1), width / 2
        self.box = (min(x0, x1) - self.r, min(y0, y1) - self.r, max(x0, x1) + self.r, max(y0, y1) + self.r)

    def inside(self, x, y):
        (ax, ay), (bx, by) = self.a, self.b
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= self.r * self.r


class Ring:
    """An arc of a ring around (cx, cy): its middle `radius` away, `width` wide, from `start` to
    `end` degrees (0 to the right, counter-clockwise), with round ends when `round_ends`."""

    def __init__(self, cx, cy, radius, width, start, end, round_ends=True):
        self.c, self.radius, self.half = (cx, cy), radius, width / 2
        self.start, self.end = start, end
        outer = radius + self.half
        self.box = (cx - outer, cy - outer, cx + outer, cy + outer)
        self.caps = []
        if round_ends and end - start < 360:
            for angle in (start, end):
                ex = cx + radius * math.cos(math.radians(angle))
                ey = cy - radius * math.sin(math.radians(angle))
                self.caps.append(Capsule(ex, ey, ex, ey, width))

    def inside(self, x, y):
        dx, dy = x - self.c[0], self.c[1] - y
        distance = math.hypot(dx, dy)
        if abs(distance - self.radius) <= self.half:
            angle = math.degrees(math.atan2(dy, dx))
            for turn in (-360, 0, 360):
                if self.start <= angle + turn <= self.end:
                    return True
        return any(cap.inside(x, y) for cap in self.caps)


class RoundRect:
    def __init__(self, x0, y0, x1, y1, radius):
        self.box, self.radius = (x0, y0, x1, y1), radius

    def inside(self, x, y):
        x0, y0, x1, y1 = self.box
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        r = self.radius
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


class Polygon:
    def __init__(self, points):
        self.points = points
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        result = False
        n = len(self.points)
        for i in range(n):
            (ax, ay), (bx, by) = self.points[i], self.points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                result = not result
        return result


class Layer:
    """Shapes that share one paint: a colour, or a function of the point."""

    def __init__(self, shapes, paint, opacity=1.0):
        self.shapes, self.paint, self.opacity = shapes, paint, opacity


def polyline(points, width):
    return [Capsule(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]


# The name, one stroke drawing per letter in a box `w` wide and `h` high at (x, y).
def letter(kind, x, y, w, h, stroke):
    def p(u, v):
        return (x + u * w, y + v * h)

    if kind == "V":
        return polyline([p(0, 0), p(0.5, 1), p(1, 0)], stroke)
    if kind == "O":
        return [Ring(x + w / 2, y + h / 2, h / 2, stroke, 0, 360)]
    if kind == "L":
        return polyline([p(0, 0), p(0, 1), p(1, 1)], stroke)
    if kind == "A":
        return polyline([p(0, 1), p(0.5, 0), p(1, 1)], stroke) + polyline([p(0.24, 0.64), p(0.76, 0.64)], stroke)
    if kind == "R":
        bowl = 0.27 * h
        return (polyline([p(0, 1), p(0, 0), (x + w - bowl, y)], stroke)
                + [Ring(x + w - bowl, y + bowl, bowl, stroke, -90, 90, round_ends=False)]
                + polyline([(x + w - bowl, y + 2 * bowl), p(0, 0.54)], stroke)
                + polyline([p(0.5, 0.54), p(1, 1)], stroke))
    if kind == "I":
        return polyline([p(0, 0), p(0, 1)], stroke)
    if kind == "X":
        return polyline([p(0, 0), p(1, 1)], stroke) + polyline([p(1, 0), p(0, 1)], stroke)
    raise ValueError(kind)


def picture():
    top, bottom = rgb("#2f86ea"), rgb("#0d3a88")

    def background(x, y):
        base = mix(top, bottom, y / HEIGHT)
        # A broad light from the upper left.
        light = max(0.0, 1 - math.hypot(x - 60, y + 40) / 330) * 0.28
        return mix(base, (255, 255, 255), light)

    layers = [Layer([RoundRect(-1, -1, WIDTH + 1, HEIGHT + 1, 0)], background)]

    # The program's mark: a speaker and three waves on a lighter tile.
    layers.append(Layer([RoundRect(26, 34, 148, 156, 22)], (255, 255, 255), 0.14))
    layers.append(Layer([Polygon([(48, 80), (64, 80), (86, 60), (86, 130), (64, 110), (48, 110)])], (255, 255, 255)))
    layers.append(Layer([Ring(86, 95, 17, 8, -52, 52)], (255, 255, 255)))
    layers.append(Layer([Ring(86, 95, 31, 8, -50, 50)], (255, 255, 255), 0.85))
    layers.append(Layer([Ring(86, 95, 45, 8, -46, 46)], (255, 255, 255), 0.65))

    # The name.
    stroke, cap, y0 = 7, 32, 58
    widths = {"V": 25, "O": 32, "L": 18, "A": 26, "R": 21, "I": 0, "X": 24}
    shapes, x = [], 178
    for kind in "VOLARIX":
        shapes += letter(kind, x, y0, widths[kind], cap, stroke)
        x += widths[kind] + 5 + stroke
    layers.append(Layer(shapes, (255, 255, 255)))

    # Level bars under the name, rising and falling like a mixer's faders.
    bars = []
    for i in range(18):
        level = 0.5 + 0.3 * math.sin(i * 0.9 + 0.4) + 0.2 * math.sin(i * 2.3)
        height = 4 + max(0.0, level) * 26
        bx = 178 + i * 12
        bars.append(RoundRect(bx, 150 - height, bx + 7, 150, 2.5))
    layers.append(Layer(bars, (255, 255, 255), 0.55))
    layers.append(Layer([RoundRect(176, 154, 394, 156, 1)], (255, 255, 255), 0.35))
    return layers


def render(layers):
    pixels = [[(0.0, 0.0, 0.0)] * WIDTH for _ in range(HEIGHT)]
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    for layer in layers:
        for shape in layer.shapes:
            x0, y0, x1, y1 = shape.box
            for py in range(max(0, int(y0)), min(HEIGHT, int(math.ceil(y1)) + 1)):
                for px in range(max(0, int(x0)), min(WIDTH, int(math.ceil(x1)) + 1)):
                    hits = sum(shape.inside(px + u, py + v) for v in offsets for u in offsets)
                    if not hits:
                        continue
                    coverage = hits / (SAMPLES * SAMPLES) * layer.opacity
                    paint = layer.paint(px + 0.5, py + 0.5) if callable(layer.paint) else layer.paint
                    pixels[py][px] = mix(pixels[py][px], paint, coverage)
    return pixels


def write_bmp(pixels, path):
    row_size = (WIDTH * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((round(b), round(g), round(r)))
        data += line + bytes(row_size - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def write_small_bmp(pixels, path):
    with tempfile.TemporaryDirectory() as folder:
        full = os.path.join(folder, "full.bmp")
        write_bmp(pixels, full)
        subprocess.run(["convert", full, "-dither", "None", "-colors", "256", "-compress", "RLE",
                        "BMP3:" + path], check=True)


if __name__ == "__main__":
    write_small_bmp(render(picture()), sys.argv[1])
