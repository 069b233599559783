#!/usr/bin/env python3
"""Draws the readout digits "shuzi_0".."shuzi_9", the minus sign "fuhao" and the decimal point
"xiaoshudian" into resources/images/ (run from the repository root).

Seven-segment glyphs, one 20 x 32 cell each so that a readout of several cells lines up; every cell
keeps the same size, including the sign and the point. Colours are those of resources/images/README.md.
"""
import os

TEXT_DARK = "#333333"
W, H = 20, 32
T = 3.2  # segment thickness
GAP = 0.6  # space between neighbouring segments

OUT = os.path.join("resources", "images")

LEFT, RIGHT = 3.0, 17.0
TOP, MID, BOTTOM = 3.0, 16.0, 29.0

# Segments by the usual letters: a top, b upper right, c lower right, d bottom, e lower left,
# f upper left, g middle.
DIGITS = {
    "0": "abcdef",
    "1": "bc",
    "2": "abged",
    "3": "abgcd",
    "4": "fgbc",
    "5": "afgcd",
    "6": "afgedc",
    "7": "abc",
    "8": "abcdefg",
    "9": "abcdfg",
}


def horizontal(y):
    x0, x1, h = LEFT + GAP, RIGHT - GAP, T / 2
    return [(x0, y), (x0 + h, y - h), (x1 - h, y - h), (x1, y), (x1 - h, y + h), (x0 + h, y + h)]


def vertical(x, y0, y1):
    y0, y1, h = y0 + GAP, y1 - GAP, T / 2
    return [(x, y0), (x + h, y0 + h), (x + h, y1 - h), (x, y1), (x - h, y1 - h), (x - h, y0 + h)]


SEGMENTS = {
    "a": horizontal(TOP),
    "b": vertical(RIGHT, TOP, MID),
    "c": vertical(RIGHT, MID, BOTTOM),
    "d": horizontal(BOTTOM),
    "e": vertical(LEFT, MID, BOTTOM),
    "f": vertical(LEFT, TOP, MID),
    "g": horizontal(MID),
}


def polygon(points):
    text = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return (f'  <polygon points="{text}" fill="{TEXT_DARK}" stroke="{TEXT_DARK}" '
            f'stroke-width="0.6" stroke-linejoin="round"/>\n')


def svg(body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
            f'viewBox="0 0 {W} {H}">\n{body}</svg>\n')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for digit, segments in DIGITS.items():
        write("shuzi_" + digit, svg("".join(polygon(SEGMENTS[s]) for s in segments)))
    write("fuhao", svg(polygon(SEGMENTS["g"])))
    write("xiaoshudian", svg(f'  <circle cx="{W / 2:.1f}" cy="{BOTTOM - 0.4:.1f}" r="2.2" fill="{TEXT_DARK}"/>\n'))


if __name__ == "__main__":
    main()
