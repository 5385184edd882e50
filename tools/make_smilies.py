#!/usr/bin/env python3
"""Draws the shipped smileys (32x32 PNG) with the standard library only.

Run from the repository root: python3 tools/make_smilies.py data/smilies
Each picture is drawn at 4x and averaged down, which smooths the edges.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32
SCALE = 4
BIG = SIZE * SCALE

YELLOW = (255, 214, 64)
OUTLINE = (150, 100, 20)
DARK = (60, 40, 20)
RED = (220, 40, 60)
WHITE = (255, 255, 255)
BLUE = (90, 150, 230)


class Canvas:
    def __init__(self):
        self.px = [[None] * BIG for _ in range(BIG)]

    def fill(self, inside, colour):
        for y in range(BIG):
            fy = (y + 0.5) / SCALE
            row = self.px[y]
            for x in range(BIG):
                if inside((x + 0.5) / SCALE, fy):
                    row[x] = colour

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, w, colour):
        self.fill(lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def arc(self, cx, cy, r, w, a0, a1, colour):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not (r - w / 2 <= d <= r + w / 2):
                return False
            a = math.degrees(math.atan2(y - cy, x - cx)) % 360
            return a0 <= a <= a1
        self.fill(inside, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour)

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.fill(inside, colour)

    def png(self):
        raw = bytearray()
        for y in range(SIZE):
            raw.append(0)
            for x in range(SIZE):
                r = g = b = a = 0
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        p = self.px[y * SCALE + sy][x * SCALE + sx]
                        if p:
                            r += p[0]; g += p[1]; b += p[2]; a += 255
                n = SCALE * SCALE
                if a:
                    k = a // 255
                    raw += bytes((r // k, g // k, b // k, a // n))
                else:
                    raw += bytes((0, 0, 0, 0))

        def chunk(tag, data):
            c = struct.pack('>I', len(data)) + tag + data
            return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
        head = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head)
                + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def face(c):
    c.disc(16, 16, 15, OUTLINE)
    c.disc(16, 16, 13.8, YELLOW)


def eyes(c, y=12.5):
    c.disc(11.5, y, 2, DARK)
    c.disc(20.5, y, 2, DARK)


def smile(c):
    face(c); eyes(c)
    c.arc(16, 16, 8, 2, 25, 155, DARK)


def laugh(c):
    face(c); eyes(c, 11.5)
    c.fill(lambda x, y: y >= 17 and (x - 16) ** 2 + (y - 17) ** 2 <= 64, DARK)
    c.fill(lambda x, y: y >= 21.5 and (x - 16) ** 2 + (y - 17) ** 2 <= 36, RED)


def wink(c):
    face(c)
    c.disc(11.5, 12.5, 2, DARK)
    c.rect(18, 12, 23, 13.6, DARK)
    c.arc(16, 16, 8, 2, 25, 155, DARK)


def sad(c):
    face(c); eyes(c)
    c.arc(16, 28, 8, 2, 215, 325, DARK)


def surprised(c):
    face(c); eyes(c, 11.5)
    c.ring(16, 21.5, 4, 1.8, DARK)


def cool(c):
    face(c)
    c.rect(6.5, 10, 25.5, 11.5, DARK)
    c.fill(lambda x, y: (x - 11.5) ** 2 / 16 + (y - 12.5) ** 2 / 9 <= 1, DARK)
    c.fill(lambda x, y: (x - 20.5) ** 2 / 16 + (y - 12.5) ** 2 / 9 <= 1, DARK)
    c.arc(16, 16, 8, 2, 30, 150, DARK)


def tongue(c):
    face(c); eyes(c)
    c.rect(10, 20, 22, 21.8, DARK)
    c.fill(lambda x, y: y >= 21 and (x - 18) ** 2 + (y - 22) ** 2 <= 12, RED)


def heart(c):
    def inside(x, y):
        u = (x - 16) / 12.5
        v = (13 - y) / 12.5
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    c.fill(inside, RED)


def star(c):
    pts = []
    for i in range(10):
        r = 15 if i % 2 == 0 else 6.5
        a = math.radians(-90 + 36 * i)
        pts.append((16 + r * math.cos(a), 17 + r * math.sin(a)))
    c.polygon(pts, (250, 190, 30))


def sun(c):
    for i in range(8):
        a = math.radians(45 * i)
        tip = (16 + 15 * math.cos(a), 16 + 15 * math.sin(a))
        l = (16 + 9 * math.cos(a - 0.3), 16 + 9 * math.sin(a - 0.3))
        r = (16 + 9 * math.cos(a + 0.3), 16 + 9 * math.sin(a + 0.3))
        c.polygon([l, tip, r], (245, 150, 20))
    c.disc(16, 16, 9, (255, 200, 40))


def cloud(c):
    grey = (200, 210, 225)
    for cx, cy, r in ((10, 19, 6), (17, 14, 8), (23, 19, 6)):
        c.disc(cx, cy, r, grey)
    c.rect(10, 19, 23, 25, grey)


def rain(c):
    cloud(c)
    for x in (11, 17, 23):
        c.polygon([(x, 26), (x - 1.5, 31), (x + 1.5, 31)], BLUE)


def flower(c):
    for i in range(5):
        a = math.radians(72 * i - 90)
        c.disc(16 + 8 * math.cos(a), 16 + 8 * math.sin(a), 6, (235, 120, 180))
    c.disc(16, 16, 5, (250, 210, 60))


DRAWINGS = [
    ('smile', smile), ('laugh', laugh), ('wink', wink), ('sad', sad),
    ('surprised', surprised), ('cool', cool), ('tongue', tongue), ('heart', heart),
    ('star', star), ('sun', sun), ('cloud', cloud), ('rain', rain), ('flower', flower),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'data/smilies'
    os.makedirs(out, exist_ok=True)
    for name, draw in DRAWINGS:
        c = Canvas()
        draw(c)
        with open(os.path.join(out, name + '.png'), 'wb') as f:
            f.write(c.png())


if __name__ == '__main__':
    main()
