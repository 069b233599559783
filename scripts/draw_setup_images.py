#!/usr/bin/env python3
"""Draws the Wi-Fi set-up wizard's pictures into resources/images/ (run from the repository root).

The step pictures (320 x 200) show one purifier with its key panel (power key, Wi-Fi light, Wi-Fi key),
its cord and plug and a wall socket, in the state the step asks for:
  image_plug_out    the plug pulled out of the socket, every light off
  image_plug_in     the plug going back in, with the 15-second wait
  image_light       plugged in, the power key pressed and lit
  image_wifi_light  the Wi-Fi key held down until the chime, the Wi-Fi light flashing fast
connect_fail (97 x 97) is the Wi-Fi sign struck out, for the retry and failure screens;
prompt_page (320 x 338) is the phone's Wi-Fi settings page with the home network being chosen.
btn_back_2 and btn_back_2_press (44 x 44) are the set-up screens' back key on their plain light bar
(the bars keep the phone's own look there): a brand ring round a brand chevron, filled when pressed.
Colours are those of resources/images/README.md. Run it again after changing a drawing; the
pictures are committed.
"""
import math

from svg_parts import BRAND, BRAND_DARK, LINE, OFF, PANEL, RANKS, TEXT_DARK, TEXT_GREY, WHITE, stroke, svg, write

GOOD = RANKS[0]
BAD = RANKS[3]


# --- parts --------------------------------------------------------------------------------------

def wifi_glyph(cx, cy, scale, colour, width=2):
    """The Wi-Fi sign: three arcs over a dot, its dot centred on (cx, cy)."""
    out = ""
    for r in (4, 8, 12):
        rr = r * scale
        a = math.radians(45)
        x1, y1 = cx - rr * math.sin(a), cy - rr * math.cos(a)
        x2 = cx + rr * math.sin(a)
        out += f'<path d="M{x1:.2f} {y1:.2f} A{rr:.2f} {rr:.2f} 0 0 1 {x2:.2f} {y1:.2f}" {stroke(colour, width)}/>\n'
    out += f'<circle cx="{cx}" cy="{cy}" r="{1.6 * scale:.2f}" fill="{colour}"/>\n'
    return out


def power_glyph(cx, cy, r, colour, width=2):
    a = math.radians(40)
    x1, y1 = cx + r * math.sin(a), cy - r * math.cos(a)
    x2 = cx - r * math.sin(a)
    return (f'<path d="M{x1:.2f} {y1:.2f} A{r} {r} 0 1 1 {x2:.2f} {y1:.2f}" {stroke(colour, width)}/>\n'
            f'<path d="M{cx} {cy - r - 1.5} V{cy + 0.5}" {stroke(colour, width)}/>\n')


def rays(cx, cy, r1, r2, colour, count=8, width=2, start=0):
    out = ""
    for i in range(count):
        a = math.radians(start + i * 360 / count)
        out += (f'<path d="M{cx + r1 * math.cos(a):.2f} {cy + r1 * math.sin(a):.2f} '
                f'L{cx + r2 * math.cos(a):.2f} {cy + r2 * math.sin(a):.2f}" {stroke(colour, width)}/>\n')
    return out


# The purifier stands at x 40..116, y 28..184; its key panel is the strip at the top.
PX, PY, PW, PH = 40, 28, 76, 150
POWER = (PX + 20, PY + 20)
WIFI_LIGHT = (PX + 38, PY + 23)
WIFI_KEY = (PX + 56, PY + 20)
CORD_START = (PX + PW - 10, PY + PH + 2)


def purifier(power_on=False, wifi_flash=False):
    out = f'<ellipse cx="{PX + PW / 2}" cy="{PY + PH + 8}" rx="{PW / 2 + 10}" ry="4" fill="{LINE}"/>\n'
    # body, feet, the air outlet on top and the grille on the front
    out += f'<rect x="{PX}" y="{PY}" width="{PW}" height="{PH}" rx="12" {stroke(TEXT_GREY, fill=WHITE)}/>\n'
    out += f'<path d="M{PX + 12} {PY + PH} V{PY + PH + 6} M{PX + PW - 12} {PY + PH} V{PY + PH + 6}" {stroke(TEXT_GREY, 3)}/>\n'
    out += f'<rect x="{PX + 6}" y="{PY + 7}" width="{PW - 12}" height="26" rx="6" {stroke(LINE, fill=PANEL)}/>\n'
    for i in range(8):
        y = PY + 52 + i * 11
        out += f'<path d="M{PX + 14} {y} H{PX + PW - 14}" {stroke(LINE, 3)}/>\n'
    out += f'<circle cx="{PX + PW / 2}" cy="{PY + PH - 14}" r="3" fill="{LINE}"/>\n'
    # the power key
    px, py = POWER
    key = BRAND if power_on else OFF
    out += f'<circle cx="{px}" cy="{py}" r="7.5" {stroke(key, 1.6, fill=WHITE)}/>\n'
    out += power_glyph(px, py, 3.6, key, 1.6)
    # the Wi-Fi light
    wx, wy = WIFI_LIGHT
    out += wifi_glyph(wx, wy, 0.6, BRAND if wifi_flash else OFF, 1.6)
    # the Wi-Fi key
    kx, ky = WIFI_KEY
    out += f'<rect x="{kx - 7}" y="{ky - 6}" width="14" height="12" rx="3" {stroke(OFF, 1.6, fill=WHITE)}/>\n'
    out += f'<path d="M{kx - 3} {ky} H{kx + 3}" {stroke(OFF, 1.6)}/>\n'
    return out


SOCKET = (262, 126)  # centre of the wall socket where the plug is the picture's subject
CORNER_SOCKET = (284, 156)  # where it stands aside for a magnified key


def socket(centre=SOCKET):
    sx, sy = centre
    out = f'<rect x="{sx - 20}" y="{sy - 24}" width="40" height="48" rx="6" {stroke(TEXT_GREY, fill=PANEL)}/>\n'
    out += f'<path d="M{sx - 7} {sy - 8} V{sy + 2} M{sx + 7} {sy - 8} V{sy + 2}" {stroke(TEXT_DARK, 2.6)}/>\n'
    out += f'<path d="M{sx} {sy + 9} V{sy + 13}" {stroke(TEXT_DARK, 2.6)}/>\n'
    return out


def plug(x, y, pins_shown):
    """A plug whose face (the pins' side) is at x, facing right, centred on y; the cord leaves on the left."""
    out = ""
    if pins_shown:
        out += f'<path d="M{x} {y - 5} H{x + 10} M{x} {y + 5} H{x + 10}" {stroke(TEXT_DARK, 2.6)}/>\n'
    out += f'<rect x="{x - 24}" y="{y - 13}" width="24" height="26" rx="5" {stroke(TEXT_GREY, fill=WHITE)}/>\n'
    out += f'<path d="M{x - 17} {y - 5} V{y + 5}" {stroke(LINE, 3)}/>\n'
    return out


def cord(x, y):
    """The cord from the purifier's foot along the floor and up to a plug whose cord end is at (x, y)."""
    cx, cy = CORD_START
    floor = cy + 8
    return (f'<path d="M{cx} {cy} C{cx + 4} {floor + 4}, {cx + 30} {floor + 4}, {(cx + x) / 2:.1f} {floor} '
            f'S{x - 50} {y}, {x} {y}" {stroke(TEXT_GREY)}/>\n')


def arrow(x1, y, x2, colour=BRAND):
    d = 1 if x2 > x1 else -1
    return (f'<path d="M{x1} {y} H{x2}" {stroke(colour, 2.5)}/>\n'
            f'<path d="M{x2 - 7 * d} {y - 6} L{x2} {y} L{x2 - 7 * d} {y + 6}" {stroke(colour, 2.5)}/>\n')


def stopwatch(cx, cy, r, seconds):
    out = f'<path d="M{cx - 5} {cy - r - 6} H{cx + 5} M{cx} {cy - r - 6} V{cy - r}" {stroke(TEXT_GREY)}/>\n'
    out += f'<circle cx="{cx}" cy="{cy}" r="{r}" {stroke(TEXT_GREY, fill=WHITE)}/>\n'
    # the part of a minute still to wait, as a filled wedge
    a = math.radians(360 * seconds / 60 - 90)
    x, y = cx + (r - 4) * math.cos(a), cy + (r - 4) * math.sin(a)
    out += f'<path d="M{cx} {cy} V{cy - r + 4} A{r - 4} {r - 4} 0 0 1 {x:.2f} {y:.2f} Z" fill="{BRAND}" opacity="0.35"/>\n'
    out += f'<path d="M{cx} {cy} L{x:.2f} {y:.2f}" {stroke(BRAND)}/>\n'
    out += (f'<text x="{cx}" y="{cy + r + 16}" font-family="Helvetica, Liberation Sans, sans-serif" '
            f'font-size="13" font-weight="bold" fill="{BRAND}" text-anchor="middle">{seconds}s</text>\n')
    return out


def callout(cx, cy, r, to, inner):
    """A round magnifier showing a part of the purifier, joined to it by a dashed line."""
    tx, ty = to
    a = math.atan2(ty - cy, tx - cx)
    ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
    out = (f'<path d="M{ex:.2f} {ey:.2f} L{tx} {ty}" fill="none" stroke="{TEXT_GREY}" stroke-width="1.5" '
           f'stroke-dasharray="3 3"/>\n')
    out += f'<circle cx="{tx}" cy="{ty}" r="10" fill="none" stroke="{TEXT_GREY}" stroke-width="1.5"/>\n'
    out += f'<circle cx="{cx}" cy="{cy}" r="{r}" {stroke(TEXT_GREY, fill=PANEL)}/>\n'
    clip = f"callout{cx}_{cy}"
    out += f'<defs><clipPath id="{clip}"><circle cx="{cx}" cy="{cy}" r="{r - 1}"/></clipPath></defs>\n'
    return out + f'<g clip-path="url(#{clip})">\n{inner}</g>\n' 


def fingertip(x, y):
    """A fingertip pressing down on (x, y), coming from the lower right."""
    return (f'<path d="M{x - 9} {y + 1} C{x - 9} {y - 10}, {x + 9} {y - 10}, {x + 9} {y + 1} '
            f'L{x + 24} {y + 40} H{x + 2} Z" {stroke(TEXT_GREY, fill=WHITE)}/>\n'
            f'<path d="M{x - 5} {y - 3} C{x - 3} {y - 6}, {x + 3} {y - 6}, {x + 5} {y - 3}" {stroke(LINE)}/>\n')


def sound_waves(x, y):
    out = ""
    for i, r in enumerate((7, 13, 19)):
        out += (f'<path d="M{x + r * 0.55:.2f} {y - r * 0.85:.2f} A{r} {r} 0 0 1 {x + r * 0.55:.2f} {y + r * 0.85:.2f}" '
                f'{stroke(BRAND, 2)} opacity="{1 - i * 0.25:.2f}"/>\n')
    return out


# --- the pictures -------------------------------------------------------------------------------

def image_plug_out():
    sx, sy = SOCKET
    face = sx - 58
    body = purifier() + socket() + cord(face - 24, sy) + plug(face, sy, True)
    body += arrow(face - 30, sy - 34, face - 62)
    return svg(320, 200, body)


def image_plug_in():
    sx, sy = SOCKET
    face = sx - 30
    body = purifier() + socket() + cord(face - 24, sy) + plug(face, sy, True)
    body += arrow(face - 52, sy - 28, face - 20)
    body += stopwatch(200, 42, 18, 15)
    return svg(320, 200, body)


def plugged_in(power_on, wifi_flash=False):
    sx, sy = CORNER_SOCKET
    face = sx - 20
    return (purifier(power_on, wifi_flash) + socket(CORNER_SOCKET) + cord(face - 24, sy)
            + plug(face, sy, False))


def image_light():
    body = plugged_in(True)
    cx, cy = 214, 68
    inner = f'<circle cx="{cx}" cy="{cy}" r="20" {stroke(BRAND, 2.5, fill=WHITE)}/>\n'
    inner += power_glyph(cx, cy, 9, BRAND, 2.8)
    inner += rays(cx, cy, 26, 32, BRAND, 8, 2, 22.5)
    inner += fingertip(cx + 4, cy + 10)
    body += callout(cx, cy, 46, POWER, inner)
    return svg(320, 200, body)


def image_wifi_light():
    body = plugged_in(True, True)
    cx, cy, r = 214, 70, 50
    # the magnified panel: the Wi-Fi light flashing, the Wi-Fi key held down
    inner = f'<rect x="{cx - 44}" y="{cy - 24}" width="88" height="44" rx="10" {stroke(LINE, fill=WHITE)}/>\n'
    inner += wifi_glyph(cx - 18, cy + 6, 1.1, BRAND, 2.6)
    inner += rays(cx - 18, cy - 4, 19, 25, BRAND, 5, 2, 198)
    inner += f'<rect x="{cx + 6}" y="{cy - 8}" width="26" height="20" rx="5" {stroke(BRAND, 2, fill=WHITE)}/>\n'
    inner += f'<path d="M{cx + 13} {cy + 2} H{cx + 25}" {stroke(BRAND, 2)}/>\n'
    inner += fingertip(cx + 22, cy + 8)
    body += callout(cx, cy, r, WIFI_KEY, inner)
    # the hold: a ring filling up round the magnifier, and the chime it ends with
    rr = r + 6
    a = math.radians(250)
    body += (f'<path d="M{cx} {cy - rr} A{rr} {rr} 0 1 1 {cx + rr * math.sin(a):.2f} {cy - rr * math.cos(a):.2f}" '
             f'{stroke(BRAND, 3)} opacity="0.5"/>\n')
    body += sound_waves(cx + rr + 8, cy - 34)
    return svg(320, 200, body)


def connect_fail():
    body = f'<circle cx="48.5" cy="48.5" r="46" {stroke(LINE, fill=PANEL)}/>\n'
    body += wifi_glyph(48.5, 64, 2.4, OFF, 5)
    body += f'<circle cx="70" cy="70" r="16" fill="{BAD}"/>\n'
    body += f'<path d="M63.5 63.5 L76.5 76.5 M76.5 63.5 L63.5 76.5" {stroke(WHITE, 3.5)}/>\n'
    return svg(97, 97, body)


def prompt_page():
    font = 'font-family="Helvetica, Liberation Sans, sans-serif"'
    body = f'<rect x="0" y="0" width="320" height="338" fill="{PANEL}"/>\n'
    # the phone's settings page
    body += f'<rect x="40" y="8" width="240" height="322" rx="22" {stroke(TEXT_GREY, fill=WHITE)}/>\n'
    body += f'<rect x="52" y="24" width="216" height="290" rx="4" fill="{PANEL}"/>\n'
    body += f'<path d="M62 44 L56 50 L62 56" {stroke(BRAND)}/>\n'
    body += f'<text x="160" y="55" {font} font-size="14" font-weight="bold" fill="{TEXT_DARK}" text-anchor="middle">Wi-Fi</text>\n'
    # the Wi-Fi switch, on
    body += f'<rect x="52" y="70" width="216" height="34" fill="{WHITE}"/>\n'
    body += f'<text x="62" y="92" {font} font-size="13" fill="{TEXT_DARK}">Wi-Fi</text>\n'
    body += f'<rect x="222" y="77" width="36" height="20" rx="10" fill="{GOOD}"/>\n'
    body += f'<circle cx="248" cy="87" r="8.5" fill="{WHITE}"/>\n'
    # the networks: the home network chosen (a tick), the others locked
    rows = [(40, True, 110), (26, False, 160), (32, False, 125), (22, False, 90)]
    y = 118
    for i, (_, chosen, bar) in enumerate(rows):
        body += f'<rect x="52" y="{y}" width="216" height="34" fill="{WHITE}"/>\n'
        if i:
            body += f'<path d="M62 {y} H268" stroke="{LINE}" stroke-width="1"/>\n'
        if chosen:
            body += f'<path d="M60 {y + 17} L64 {y + 21} L71 {y + 12}" {stroke(BRAND)}/>\n'
        body += f'<rect x="78" y="{y + 13}" width="{bar}" height="8" rx="4" fill="{BRAND if chosen else LINE}"/>\n'
        body += f'<rect x="222" y="{y + 13}" width="7" height="7" rx="1.5" fill="{TEXT_GREY}"/>\n'
        body += f'<path d="M223.5 {y + 13} V{y + 10.5} A2 2 0 0 1 227.5 {y + 10.5} V{y + 13}" {stroke(TEXT_GREY, 1.4)}/>\n'
        body += wifi_glyph(248, y + 22, 0.7, TEXT_DARK, 1.8)
        y += 35
    # the tap on the home network
    body += f'<circle cx="140" cy="135" r="14" fill="{BRAND}" opacity="0.2"/>\n'
    body += fingertip(140, 136)
    # the rest of the page
    body += f'<rect x="62" y="270" width="120" height="7" rx="3.5" fill="{LINE}"/>\n'
    body += f'<rect x="62" y="285" width="170" height="7" rx="3.5" fill="{LINE}"/>\n'
    return svg(320, 338, body)


def back_button(pressed):
    """The back key: a ring on the light bar, so that its edge shows, and the chevron inside it."""
    ring, fill, chevron = (BRAND_DARK, BRAND_DARK, WHITE) if pressed else (BRAND, WHITE, BRAND)
    body = f'<circle cx="22" cy="22" r="15" {stroke(ring, 2, fill=fill)}/>\n'
    body += f'<path d="M24.5 14.5 L17 22 L24.5 29.5" {stroke(chevron, 2.5)}/>\n'
    return svg(44, 44, body)


def main():
    write("image_plug_out", image_plug_out())
    write("image_plug_in", image_plug_in())
    write("image_light", image_light())
    write("image_wifi_light", image_wifi_light())
    write("connect_fail", connect_fail())
    write("prompt_page", prompt_page())
    write("btn_back_2", back_button(False))
    write("btn_back_2_press", back_button(True))


if __name__ == "__main__":
    main()
