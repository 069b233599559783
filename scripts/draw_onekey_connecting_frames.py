#!/usr/bin/env python3
"""Draws the provisioning screen's picture: resources/images/onekey_connecting_01.svg .. _20.svg (135 x 135).

The screen plays the frames from 20 down to 1, a second for the twenty, without end: a ring of dots
around the Wi-Fi sign turns clockwise as the numbers fall, and the sign's arcs light up from the dot
outward, once in each half of the turn. Run it again after changing the drawing; the frames are committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg_parts import BRAND, LINE, OFF, PANEL, svg, stroke, write  # noqa: E402

FRAMES = 20
SIZE = 135
C = SIZE / 2
RING = 58
DOTS = 20


def arc(cx, cy, r, colour, width):
    a = math.radians(45)
    x1, y1 = cx - r * math.sin(a), cy - r * math.cos(a)
    x2 = cx + r * math.sin(a)
    return f'<path d="M{x1:.2f} {y1:.2f} A{r:.2f} {r:.2f} 0 0 1 {x2:.2f} {y1:.2f}" {stroke(colour, width)}/>\n'


def frame(n):
    step = FRAMES - n  # frame 20 comes first
    body = f'<circle cx="{C}" cy="{C}" r="{RING - 8}" {stroke(LINE, fill=PANEL)}/>\n'
    # The ring: a bright head with a fading tail, moving one dot a frame.
    for i in range(DOTS):
        behind = (step - i) % DOTS
        a = math.radians(i * 360 / DOTS - 90)
        x, y = C + RING * math.cos(a), C + RING * math.sin(a)
        if behind < 5:
            opacity = 1.0 - behind * 0.18
            body += f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{4 - behind * 0.4:.2f}" fill="{BRAND}" fill-opacity="{opacity:.2f}"/>\n'
        else:
            body += f'<circle cx="{x:.2f}" cy="{y:.2f}" r="2.2" fill="{LINE}"/>\n'
    # The Wi-Fi sign, lit from the dot outward.
    lit = (step % (FRAMES // 2)) * 4 // (FRAMES // 2)  # 0..3 arcs lit beyond the dot
    cy = C + 16
    body += f'<circle cx="{C}" cy="{cy}" r="4.5" fill="{BRAND}"/>\n'
    for k, r in enumerate((12, 24, 36)):
        body += arc(C, cy, r, BRAND if k < lit else OFF, 6)
    return svg(SIZE, SIZE, body)


def main():
    for n in range(1, FRAMES + 1):
        write(f"onekey_connecting_{n:02d}", frame(n))


if __name__ == "__main__":
    main()
