#!/usr/bin/env python3
"""Draws the program icon and writes kr/simge/kiresta.ico.

The design: a deep-blue rounded square holding a white notebook page with ruled lines and a
golden spark (the idea) at its upper right corner. Drawn from distance functions with 4x4
supersampling, so every size is sharp and anti-aliased; standard library only.

Sizes 16, 20, 24, 32, 40, 48, 64 and 128 are stored as 32-bit DIBs with an AND mask, 256 as PNG,
which is what Windows expects of an application icon.
"""
import math
import os
import struct
import sys
import zlib

BOYUTLAR = [16, 20, 24, 32, 40, 48, 64, 128, 256]
ORNEK = 4  # samples per axis and pixel


def yuvarlak_kare(x, y, cx, cy, yx, yy, r):
    """Signed distance to a rounded rectangle (centre, half sizes, corner radius)."""
    qx = abs(x - cx) - (yx - r)
    qy = abs(y - cy) - (yy - r)
    dis = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return dis + min(max(qx, qy), 0.0) - r


def daire(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def yildiz(x, y, cx, cy, r):
    """A four-pointed spark: the union of two thin diamonds, slightly rounded."""
    dx, dy = abs(x - cx), abs(y - cy)
    uzun, ince = r, r * 0.28
    a = dx / ince + dy / uzun
    b = dx / uzun + dy / ince
    return (min(a, b) - 1.0) * ince * 0.7


def karistir(alt, ust, a):
    return tuple(alt[i] * (1 - a) + ust[i] * a for i in range(3))


def renk(x, y):
    """Colour and coverage of one sample point in the unit square."""
    arka = yuvarlak_kare(x, y, 0.5, 0.5, 0.47, 0.47, 0.16)
    if arka > 0:
        return (0, 0, 0), 0.0
    # Background: a vertical gradient of deep blues.
    t = y
    c = karistir((0x2B, 0x4C, 0x7E), (0x14, 0x27, 0x45), t)
    # The page, with a soft shadow.
    golge = yuvarlak_kare(x, y, 0.47, 0.56, 0.24, 0.29, 0.04)
    if golge < 0.02:
        c = karistir(c, (0x0B, 0x18, 0x2C), 0.35 * min(1.0, (0.02 - golge) / 0.02))
    sayfa = yuvarlak_kare(x, y, 0.45, 0.54, 0.24, 0.29, 0.035)
    if sayfa < 0:
        c = (0xF7, 0xF4, 0xEC)
        # The binding on the left and three ruled lines.
        if x < 0.265:
            c = (0xE3, 0x8B, 0x3C)
        else:
            for cizgi in (0.44, 0.55, 0.66):
                if abs(y - cizgi) < 0.018 and 0.31 < x < 0.61:
                    c = (0x5B, 0x7D, 0xB1)
    # The spark and its glow.
    parilti = daire(x, y, 0.72, 0.28, 0.17)
    if parilti < 0:
        c = karistir(c, (0xFF, 0xD5, 0x5A), 0.28 * (1 - (parilti + 0.17) / 0.17))
    if yildiz(x, y, 0.72, 0.28, 0.19) < 0:
        c = (0xFF, 0xC8, 0x2E)
    if daire(x, y, 0.72, 0.28, 0.045) < 0:
        c = (0xFF, 0xF3, 0xC4)
    return c, 1.0


def ciz(boyut):
    """RGBA rows, top row first."""
    satirlar = []
    for py in range(boyut):
        satir = []
        for px in range(boyut):
            r = g = b = a = 0.0
            for sy in range(ORNEK):
                for sx in range(ORNEK):
                    x = (px + (sx + 0.5) / ORNEK) / boyut
                    y = (py + (sy + 0.5) / ORNEK) / boyut
                    c, kapsama = renk(x, y)
                    r += c[0] * kapsama
                    g += c[1] * kapsama
                    b += c[2] * kapsama
                    a += kapsama
            n = ORNEK * ORNEK
            if a > 0:
                satir.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                satir.append((0, 0, 0, 0))
        satirlar.append(satir)
    return satirlar


def png(boyut, satirlar):
    ham = b"".join(b"\x00" + bytes(v for p in satir for v in p) for satir in satirlar)

    def parca(tur, veri):
        return struct.pack(">I", len(veri)) + tur + veri + struct.pack(">I", zlib.crc32(tur + veri) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + parca(b"IHDR", struct.pack(">IIBBBBB", boyut, boyut, 8, 6, 0, 0, 0)) +
            parca(b"IDAT", zlib.compress(ham, 9)) + parca(b"IEND", b""))


def dib(boyut, satirlar):
    baslik = struct.pack("<IiiHHIIiiII", 40, boyut, boyut * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    renkler = b"".join(bytes((p[2], p[1], p[0], p[3])) for satir in reversed(satirlar) for p in satir)
    maske_satiri = ((boyut + 31) // 32) * 4
    maske = bytearray()
    for satir in reversed(satirlar):
        bitler = bytearray(maske_satiri)
        for i, p in enumerate(satir):
            if p[3] == 0:
                bitler[i // 8] |= 0x80 >> (i % 8)
        maske += bitler
    return baslik + renkler + bytes(maske)


def main():
    hedef = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "kr", "simge",
                                                                 "kiresta.ico")
    resimler = []
    for boyut in BOYUTLAR:
        satirlar = ciz(boyut)
        resimler.append((boyut, png(boyut, satirlar) if boyut == 256 else dib(boyut, satirlar)))
    cikti = struct.pack("<HHH", 0, 1, len(resimler))
    konum = 6 + 16 * len(resimler)
    for boyut, veri in resimler:
        cikti += struct.pack("<BBBBHHII", boyut % 256, boyut % 256, 0, 0, 1, 32, len(veri), konum)
        konum += len(veri)
    cikti += b"".join(veri for _, veri in resimler)
    os.makedirs(os.path.dirname(os.path.abspath(hedef)), exist_ok=True)
    with open(hedef, "wb") as f:
        f.write(cikti)


if __name__ == "__main__":
    main()
