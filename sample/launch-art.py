#!/usr/bin/env python3
"""Draws the launch screen's logo parts (bundle mainapp_launchpage_assets): the pot and its lid, the
egg, the bacon and the five letters of "SHELL", as PNG textures with a sprite file each. Run once;
its output is checked in: python3 sample/launch-art.py (plain Python 3, no libraries)."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mainapp_bundles", "mainapp_launchpage_assets")
SAMPLES = 3  # supersampling per axis


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1 with y from the top; averaged over SAMPLES² points."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = pixel(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            colour = [c / acc[3] if acc[3] > 0 else 0 for c in acc[:3]]
            rows += bytes(int(round(max(0, min(1, v)) * 255)) for v in colour + [alpha])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_sprite(name):
    with open(os.path.join(OUT, name + ".sprite"), "w") as f:
        f.write('{"texture": "%s.png", "pivot": [0.5, 0.5], "pixelsPerUnit": 100}\n' % name)


def hexcolour(text, alpha=1.0):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


CLEAR = (0, 0, 0, 0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle."""
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def ellipse(x, y, cx, cy, rx, ry):
    return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0, min(1, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def shaded(d, fill, outline, shade=0.0):
    """Colour of a shape at signed distance d with a 3 px outline; shade darkens the fill."""
    if d > 0:
        return CLEAR
    if d > -3:
        return outline
    return mix(fill, (0, 0, 0, 1), shade)


def pot(x, y):  # 170 x 120: a round-bellied pot with two handles
    body = min(rounded_box(x, y, 85, 66, 68, 50, 34), rounded_box(x, y, 85, 28, 74, 10, 8))
    handles = min(ellipse(x, y, 10, 52, 10, 14), ellipse(x, y, 160, 52, 10, 14))
    d = min(body, handles)
    return shaded(d, hexcolour("8B5A33"), hexcolour("4A2C16"), 0.25 * max(0, (x - 85) / 85))


def lid(x, y):  # 190 x 24: the lid with its knob
    d = min(rounded_box(x, y, 95, 16, 92, 7, 7), ellipse(x, y, 95, 8, 14, 8))
    return shaded(d, hexcolour("6B4123"), hexcolour("3A2210"))


def egg(x, y):  # 90 x 110: an egg, wider at the bottom
    stretch = 1.0 + 0.18 * max(0, (55 - y) / 55)
    d = ellipse(x, y, 45, 60, 40 / stretch, 52)
    fill = mix(hexcolour("FFFDF4"), hexcolour("E9DDBF"), max(0, min(1, (x - 20) / 60)))
    return shaded(d, fill, hexcolour("C9B68C"))


def bacon(x, y):  # 120 x 50: a wavy rasher with a fat stripe
    wave = 5 * math.sin(x / 120 * 2 * math.pi * 1.5)
    d = rounded_box(x, y - wave, 60, 25, 56, 15, 8)
    stripe = abs(y - wave - 25) < 4
    fill = hexcolour("F6D2C4") if stripe else hexcolour("D9534F")
    return shaded(d, fill, hexcolour("9E2F2C"))


LETTERS = {  # strokes of each letter on a 40 x 44 grid inside the 56 x 56 badge
    "S": [(34, 10, 14, 10), (14, 10, 10, 16), (10, 16, 14, 22), (14, 22, 28, 22), (28, 22, 32, 28),
          (32, 28, 28, 34), (28, 34, 8, 34)],
    "H": [(10, 8, 10, 36), (30, 8, 30, 36), (10, 22, 30, 22)],
    "E": [(10, 8, 10, 36), (10, 8, 30, 8), (10, 22, 26, 22), (10, 36, 30, 36)],
    "L": [(10, 8, 10, 36), (10, 36, 30, 36)],
}


def letter(char, colour):
    def pixel(x, y):
        d = rounded_box(x, y, 28, 28, 27, 27, 12)
        if d > 0:
            return CLEAR
        stroke = min(segment(x, y, ax + 8, ay + 6, bx + 8, by + 6) for ax, ay, bx, by in LETTERS[char])
        if stroke < 3.2:
            return (1, 1, 1, 1)
        return colour if d < -2 else mix(colour, (0, 0, 0, 1), 0.3)
    return pixel


def main():
    parts = {"pot": (170, 120, pot), "lid": (190, 24, lid), "egg": (90, 110, egg), "bacon": (120, 50, bacon)}
    colours = ["E8383D", "2E9BFF", "6CC24A", "845EC2", "FF7A2E"]
    for i, char in enumerate("SHELL"):
        parts["letter%d" % i] = (56, 56, letter(char, hexcolour(colours[i])))
    for name, (width, height, pixel) in parts.items():
        write_png(os.path.join(OUT, name + ".png"), width, height, pixel)
        write_sprite(name)


if __name__ == "__main__":
    main()
