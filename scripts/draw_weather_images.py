#!/usr/bin/env python3
"""Draws the weather pictures "weather_00".."weather_31" into resources/images/ (run from the
repository root).

One 64 x 64 picture per weather code of the public weather service: 0 clear, 1 partly cloudy,
2 overcast, 3 shower, 4 thunder shower, 5 thunder shower with hail, 6 sleet, 7-12 rain from light
to extreme, 13 snow shower, 14-17 snow from light to blizzard, 18 fog, 19 freezing rain,
20 sandstorm, 21-25 rain between two strengths, 26-28 snow between two strengths, 29 floating
dust, 30 blowing sand, 31 severe sandstorm. Colours are those of resources/images/README.md.
"""
import math
import os

SUN = "#F5C623"
CLOUD = "#B0B7BC"
CLOUD_DARK = "#999999"
WATER = "#1FA3D9"
SAND = "#F28C28"
LINE = "#999999"
WHITE = "#FFFFFF"

OUT = os.path.join("resources", "images")


def sun(cx, cy, r, rays=True):
    parts = [f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{SUN}"/>']
    if rays:
        for i in range(8):
            a = i * math.pi / 4
            x0, y0 = cx + math.cos(a) * (r + 3), cy + math.sin(a) * (r + 3)
            x1, y1 = cx + math.cos(a) * (r + 8), cy + math.sin(a) * (r + 8)
            parts.append(f'<line x1="{x0:.1f}" y1="{y0:.1f}" x2="{x1:.1f}" y2="{y1:.1f}" stroke="{SUN}" '
                         'stroke-width="2" stroke-linecap="round"/>')
    return "".join(parts)


def cloud(dx=0, dy=0, fill=CLOUD):
    # Three humps on a flat base.
    return (f'<path d="M{14 + dx} {40 + dy} a8 8 0 0 1 2 -15.7 a11 11 0 0 1 21 -3 a9 9 0 0 1 13 8.7 '
            f'a5 5 0 0 1 0 10 Z" fill="{fill}" stroke="{WHITE}" stroke-width="2" stroke-linejoin="round"/>')


def drop(x, y):
    return (f'<path d="M{x} {y} q-3.5 5 0 7 q3.5 -2 0 -7 Z" fill="{WATER}" stroke="{WATER}" '
            'stroke-width="1" stroke-linejoin="round"/>')


def flake(x, y, r=3.5):
    parts = []
    for i in range(3):
        a = i * math.pi / 3
        dx, dy = math.cos(a) * r, math.sin(a) * r
        parts.append(f'<line x1="{x - dx:.1f}" y1="{y - dy:.1f}" x2="{x + dx:.1f}" y2="{y + dy:.1f}" '
                     f'stroke="{WATER}" stroke-width="1.6" stroke-linecap="round"/>')
    return "".join(parts)


def bolt(x, y):
    return (f'<path d="M{x + 3} {y} L{x - 3} {y + 9} L{x + 1} {y + 9} L{x - 2} {y + 17} L{x + 6} {y + 6} '
            f'L{x + 2} {y + 6} L{x + 5} {y} Z" fill="{SUN}" stroke="{SUN}" stroke-width="1" stroke-linejoin="round"/>')


def hail(x, y):
    return f'<circle cx="{x}" cy="{y}" r="2.2" fill="{WHITE}" stroke="{WATER}" stroke-width="1.4"/>'


def waves(y0, count, colour, dots=False):
    parts = []
    for i in range(count):
        y = y0 + i * 8
        parts.append(f'<path d="M10 {y} q6 -4 12 0 t12 0 t12 0 t12 0" fill="none" stroke="{colour}" '
                     'stroke-width="2.5" stroke-linecap="round"/>')
    if dots:
        for i, (x, y) in enumerate([(16, 14), (30, 10), (44, 16), (22, 52), (40, 54), (52, 48)]):
            parts.append(f'<circle cx="{x}" cy="{y}" r="{1.5 + (i % 2)}" fill="{colour}"/>')
    return "".join(parts)


def swirl(cx, cy, r, colour):
    return (f'<path d="M{cx - r} {cy} a{r} {r} 0 1 1 {r} {r} a{r / 2} {r / 2} 0 1 1 0 {-r}" fill="none" '
            f'stroke="{colour}" stroke-width="2.5" stroke-linecap="round"/>')


RAIN_SPOTS = [(24, 46), (36, 46), (30, 53), (18, 53), (42, 53), (48, 46)]
SNOW_SPOTS = [(22, 50), (38, 50), (30, 56), (14, 56), (46, 56)]


def rain(n, dark=False):
    return cloud(fill=CLOUD_DARK if dark else CLOUD) + "".join(drop(x, y) for x, y in RAIN_SPOTS[:n])


def snow(n):
    return cloud() + "".join(flake(x, y) for x, y in SNOW_SPOTS[:n])


def between(before, after):
    # Two strengths side by side: a small arrow from the lighter to the heavier.
    return f'<path d="M50 10 l6 0 m-2.5 -2.5 l2.5 2.5 l-2.5 2.5" fill="none" stroke="{LINE}" stroke-width="1.6" ' \
           'stroke-linecap="round" stroke-linejoin="round"/>'


PICTURES = {
    0: sun(32, 32, 11),
    1: sun(22, 22, 8) + cloud(4, 6),
    2: cloud(-4, -6, CLOUD_DARK) + cloud(4, 4),
    3: sun(22, 18, 7) + cloud(2, 2) + drop(26, 48) + drop(38, 48),
    4: cloud(fill=CLOUD_DARK) + bolt(30, 40) + drop(20, 47) + drop(44, 47),
    5: cloud(fill=CLOUD_DARK) + bolt(30, 40) + hail(19, 49) + hail(44, 49) + hail(40, 57),
    6: cloud() + drop(22, 46) + flake(36, 50) + drop(44, 52),
    7: rain(1),
    8: rain(2),
    9: rain(3),
    10: rain(4, True),
    11: rain(5, True),
    12: rain(6, True),
    13: sun(22, 18, 7) + cloud(2, 2) + flake(26, 51) + flake(40, 51),
    14: snow(1),
    15: snow(2),
    16: snow(3),
    17: snow(5),
    18: waves(22, 4, LINE),
    19: cloud() + drop(24, 46) + drop(38, 46) + '<line x1="14" y1="58" x2="50" y2="58" stroke="#1FA3D9" '
        'stroke-width="2.5" stroke-linecap="round"/>',
    20: swirl(30, 26, 10, SAND) + waves(44, 2, SAND),
    21: rain(2) + between(1, 2),
    22: rain(3) + between(2, 3),
    23: rain(4, True) + between(3, 4),
    24: rain(5, True) + between(4, 5),
    25: rain(6, True) + between(5, 6),
    26: snow(2) + between(1, 2),
    27: snow(3) + between(2, 3),
    28: snow(5) + between(3, 5),
    29: waves(26, 2, SAND, dots=True),
    30: waves(22, 3, SAND) + "".join(f'<circle cx="{x}" cy="{y}" r="1.8" fill="{SAND}"/>'
                                     for x, y in [(14, 50), (26, 54), (40, 50), (52, 56)]),
    31: swirl(22, 24, 9, SAND) + swirl(42, 30, 8, SAND) + waves(46, 2, SAND),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for code, body in PICTURES.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n  '
               + body + '\n</svg>\n')
        with open(os.path.join(OUT, f"weather_{code:02d}.svg"), "w", encoding="utf-8") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
