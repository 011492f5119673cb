#!/usr/bin/env python3
"""Draws a Windows icon (.ico) from a readable description of shapes.

    draw_icon.py DESCRIPTION OUTPUT.ico [PREVIEW.ppm]

The description holds one drawing per icon size; each drawing is a list of shapes painted in
order, in the pixel coordinates of that size (0,0 is the top-left corner of the top-left pixel):

    size 16
    roundrect X0 Y0 X1 Y1 RADIUS COLOUR [COLOUR]   # a second colour: vertical gradient
    polygon X,Y X,Y ... COLOUR [COLOUR]
    ring CX CY RADIUS WIDTH FROM TO COLOUR [COLOUR] # an arc of a ring, angles in degrees,
                                                   # 0 to the right, counter-clockwise
    circle CX CY RADIUS COLOUR [COLOUR]

Colours are #rrggbb or #rrggbbaa; a comment begins with "# ". Each pixel is sampled 16 times, so edges are smooth and
straight lines on pixel boundaries stay sharp. The icon holds 32-bit images with alpha, which
every Windows from XP on draws, and a matching mask for older shells."""

import math
import struct
import sys

SAMPLES = 4  # per axis


def colour(text):
    text = text.lstrip("#")
    r, g, b = (int(text[i:i + 2], 16) for i in (0, 2, 4))
    a = int(text[6:8], 16) if len(text) == 8 else 255
    return (r, g, b, a)


class Shape:
    def __init__(self, kind, args, colours, top, bottom):
        self.kind, self.args, self.colours = kind, args, colours
        self.top, self.bottom = top, bottom

    def colour_at(self, y):
        if len(self.colours) == 1 or self.bottom <= self.top:
            return self.colours[0]
        t = min(1.0, max(0.0, (y - self.top) / (self.bottom - self.top)))
        a, b = self.colours
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))

    def contains(self, x, y):
        a = self.args
        if self.kind == "roundrect":
            x0, y0, x1, y1, r = a
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        if self.kind == "circle":
            cx, cy, r = a
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        if self.kind == "ring":
            cx, cy, r, w, start, end = a
            d = math.hypot(x - cx, y - cy)
            if not (r - w / 2 <= d <= r + w / 2):
                return False
            angle = math.degrees(math.atan2(cy - y, x - cx))
            return start <= angle <= end
        if self.kind == "polygon":
            inside = False
            points = a
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                    inside = not inside
            return inside
        raise ValueError(self.kind)


def parse(path):
    drawings, shapes = {}, None
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        # Colours begin with "#", so a comment is a "#" followed by a blank.
        words = (" " + line).split(" # ", 1)[0].split()
        if not words:
            continue
        kind, rest = words[0], words[1:]
        if kind == "size":
            shapes = drawings.setdefault(int(rest[0]), [])
            continue
        if shapes is None:
            raise SystemExit(f"{path}:{number}: a shape before the first size")
        colours = [colour(w) for w in rest if w.startswith("#")]
        values = [w for w in rest if not w.startswith("#")]
        if kind == "polygon":
            args = [tuple(float(v) for v in p.split(",")) for p in values]
            ys = [p[1] for p in args]
        else:
            args = [float(v) for v in values]
            if kind == "roundrect":
                ys = [args[1], args[3]]
            else:
                ys = [args[1] - args[2], args[1] + args[2]]
        shapes.append(Shape(kind, args, colours, min(ys), max(ys)))
    return drawings


def render(shapes, size):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    r = g = b = a = 0.0
                    for shape in shapes:
                        if shape.contains(x, y):
                            cr, cg, cb, ca = shape.colour_at(y)
                            ca /= 255.0
                            r = cr * ca + r * (1 - ca)
                            g = cg * ca + g * (1 - ca)
                            b = cb * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r; acc[1] += g; acc[2] += b; acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(min(255, c / n / alpha)) for c in acc[:3]) + (round(alpha * 255),))
        pixels.append(row)
    return pixels


def dib(pixels, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour_rows = b"".join(bytes(c for (r, g, b, a) in row for c in (b, g, r, a)) for row in reversed(pixels))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour_rows + bytes(mask)


def write_ico(images, path):
    entries, data = [], []
    offset = 6 + 16 * len(images)
    for size, image in images:
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset))
        data.append(image)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(images)))
        out.write(b"".join(entries))
        out.write(b"".join(data))


def write_preview(rendered, path, scale=8, background=(255, 255, 255)):
    """The drawings side by side, enlarged, over a plain background: for looking at them."""
    width = sum(size for size, _ in rendered) * scale + 8 * (len(rendered) + 1)
    height = max(size for size, _ in rendered) * scale + 16
    canvas = [[background] * width for _ in range(height)]
    x0 = 8
    for size, pixels in rendered:
        for y in range(size * scale):
            for x in range(size * scale):
                r, g, b, a = pixels[y // scale][x // scale]
                canvas[8 + y][x0 + x] = tuple(round(c * a / 255 + bg * (1 - a / 255))
                                              for c, bg in zip((r, g, b), background))
        x0 += size * scale + 8
    with open(path, "wb") as out:
        out.write(b"P6 %d %d 255\n" % (width, height))
        out.write(b"".join(bytes(p) for row in canvas for p in row))


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    drawings = parse(sys.argv[1])
    rendered = [(size, render(shapes, size)) for size, shapes in sorted(drawings.items(), reverse=True)]
    write_ico([(size, dib(pixels, size)) for size, pixels in rendered], sys.argv[2])
    if len(sys.argv) == 4:
        write_preview(list(reversed(rendered)), sys.argv[3])


if __name__ == "__main__":
    main()
