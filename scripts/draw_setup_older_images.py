#!/usr/bin/env python3
"""Draws the pictures of the older add-device pages and the access-point set-up into
resources/images/ (run from the repository root):

- radar_1 .. radar_24: the older discovery screen's radar, a sweep turning one full circle over
  the 24 frames, with two purifier blips that light up as the sweep passes them;
- radar_bg: the radar's rings under the sweep;
- ic_prompt_wifi and 00000000: the two frames of the chooser's blinking Wi-Fi picture (lit, dimmed);
- jiaochen_1: the access-point tutorial, three numbered steps down a 320 x 1243 page.
Colours are those of resources/images/README.md.
"""
import math
import os

from svg_parts import BRAND, BRAND_DARK, LINE, OFF, OUT, PANEL, RANKS, TEXT_DARK, TEXT_GREY, WHITE, stroke, svg, write

GOOD = RANKS[0]
FONT = 'font-family="Helvetica, Arial, sans-serif"'


# --- radar ------------------------------------------------------------------------------------

R_SIZE = 200
R_C = R_SIZE / 2
R_OUT = 92
BLIPS = [(60, 0.55), (215, 0.8)]  # (bearing in degrees, distance as a share of the radius)


def radar_rings():
    body = f'<circle cx="{R_C}" cy="{R_C}" r="{R_OUT}" fill="{PANEL}" stroke="{LINE}" stroke-width="2"/>\n'
    for share in (0.33, 0.66):
        body += f'<circle cx="{R_C}" cy="{R_C}" r="{R_OUT * share:.1f}" {stroke(LINE)}/>\n'
    body += f'<path d="M{R_C - R_OUT} {R_C} H{R_C + R_OUT} M{R_C} {R_C - R_OUT} V{R_C + R_OUT}" {stroke(LINE, 1)}/>\n'
    return body


def point(bearing, dist):
    a = math.radians(bearing)
    return R_C + dist * math.sin(a), R_C - dist * math.cos(a)


def radar_frame(k):
    head = k * 15.0  # 24 frames, one turn
    tail = 60.0
    x1, y1 = point(head, R_OUT)
    x0, y0 = point(head - tail, R_OUT)
    body = (f'<defs><linearGradient id="s" gradientUnits="userSpaceOnUse" x1="{x0:.1f}" y1="{y0:.1f}" '
            f'x2="{x1:.1f}" y2="{y1:.1f}"><stop offset="0" stop-color="{BRAND}" stop-opacity="0"/>'
            f'<stop offset="1" stop-color="{BRAND}" stop-opacity="0.45"/></linearGradient></defs>\n')
    body += (f'<path d="M{R_C} {R_C} L{x0:.2f} {y0:.2f} A{R_OUT} {R_OUT} 0 0 1 {x1:.2f} {y1:.2f} Z" '
             f'fill="url(#s)"/>\n')
    body += f'<path d="M{R_C} {R_C} L{x1:.2f} {y1:.2f}" {stroke(BRAND, 2)}/>\n'
    for bearing, share in BLIPS:
        since = (head - bearing) % 360.0
        lit = since < 120
        opacity = 1.0 - since / 120.0 if lit else 0.0
        bx, by = point(bearing, R_OUT * share)
        body += f'<circle cx="{bx:.1f}" cy="{by:.1f}" r="5" fill="{GOOD}" fill-opacity="{0.25 + 0.75 * opacity:.2f}"/>\n'
    body += f'<circle cx="{R_C}" cy="{R_C}" r="5" fill="{BRAND_DARK}"/>\n'
    return svg(R_SIZE, R_SIZE, body)


# --- Wi-Fi blink ------------------------------------------------------------------------------

def wifi_glyph(colour, cx, cy, scale=1.0, width=6):
    body = ""
    for r in (14, 28, 42):
        rr = r * scale
        a = math.radians(45)
        xa, ya = cx - rr * math.sin(a), cy - rr * math.cos(a)
        xb = cx + rr * math.sin(a)
        body += f'<path d="M{xa:.1f} {ya:.1f} A{rr:.1f} {rr:.1f} 0 0 1 {xb:.1f} {ya:.1f}" {stroke(colour, width)}/>\n'
    body += f'<circle cx="{cx}" cy="{cy}" r="{5 * scale:.1f}" fill="{colour}"/>\n'
    return body


def wifi_blink(lit):
    colour = BRAND if lit else OFF
    body = f'<rect x="4" y="4" width="112" height="112" rx="24" fill="{WHITE}" stroke="{LINE}" stroke-width="2"/>\n'
    body += wifi_glyph(colour, 60, 82, 1.2, 7)
    if not lit:
        body = f'<g opacity="0.5">\n{body}</g>\n'
    return svg(120, 120, body)


# --- tutorial ---------------------------------------------------------------------------------

def phone(x, y, screen_body):
    w, h = 150, 270
    body = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="20" fill="{WHITE}" stroke="{TEXT_GREY}" stroke-width="3"/>\n'
    body += f'<rect x="{x + 10}" y="{y + 30}" width="{w - 20}" height="{h - 70}" fill="{PANEL}"/>\n'
    body += f'<circle cx="{x + w / 2}" cy="{y + h - 20}" r="10" {stroke(TEXT_GREY)}/>\n'
    return body + screen_body(x + 10, y + 30, w - 20, h - 70)


def settings_screen(x, y, w, h):
    rows = [("Home-WiFi", False), ("Purifier-AP", True), ("Neighbour", False)]
    body = f'<text x="{x + 8}" y="{y + 20}" {FONT} font-size="12" fill="{TEXT_DARK}">Wi-Fi</text>\n'
    for k, (name, chosen) in enumerate(rows):
        ry = y + 34 + k * 36
        fill = BRAND if chosen else WHITE
        ink = WHITE if chosen else TEXT_DARK
        body += f'<rect x="{x + 4}" y="{ry}" width="{w - 8}" height="30" rx="4" fill="{fill}"/>\n'
        body += f'<text x="{x + 12}" y="{ry + 20}" {FONT} font-size="11" fill="{ink}">{name}</text>\n'
        body += wifi_glyph(ink, x + w - 18, ry + 22, 0.22, 2)
    return body


def purifier(x, y):
    body = f'<rect x="{x}" y="{y}" width="90" height="170" rx="14" fill="{WHITE}" stroke="{TEXT_GREY}" stroke-width="3"/>\n'
    for k in range(6):
        body += f'<path d="M{x + 18} {y + 40 + k * 14} H{x + 72}" {stroke(LINE, 3)}/>\n'
    body += f'<circle cx="{x + 45}" cy="{y + 140}" r="8" fill="{BRAND}"/>\n'
    body += wifi_glyph(BRAND, x + 45, y + 26, 0.28, 2.5)
    return body


def app_screen(x, y, w, h):
    body = f'<rect x="{x}" y="{y}" width="{w}" height="24" fill="{BRAND}"/>\n'
    body += f'<text x="{x + w / 2}" y="{y + 16}" {FONT} font-size="11" fill="{WHITE}" text-anchor="middle">Add Device</text>\n'
    body += f'<rect x="{x + 15}" y="{y + h - 44}" width="{w - 30}" height="30" rx="6" fill="{BRAND}"/>\n'
    body += f'<text x="{x + w / 2}" y="{y + h - 24}" {FONT} font-size="12" fill="{WHITE}" text-anchor="middle">Next</text>\n'
    return body


def step_badge(n, y, title, lines):
    body = f'<circle cx="36" cy="{y}" r="16" fill="{BRAND}"/>\n'
    body += f'<text x="36" y="{y + 6}" {FONT} font-size="18" font-weight="bold" fill="{WHITE}" text-anchor="middle">{n}</text>\n'
    body += f'<text x="62" y="{y + 6}" {FONT} font-size="17" font-weight="bold" fill="{TEXT_DARK}">{title}</text>\n'
    for k, line in enumerate(lines):
        body += f'<text x="62" y="{y + 30 + k * 20}" {FONT} font-size="13" fill="{TEXT_GREY}">{line}</text>\n'
    return body


def tutorial():
    w, h = 320, 1243
    body = f'<rect width="{w}" height="{h}" fill="{WHITE}"/>\n'
    body += step_badge(1, 60, "Start the device's set-up", [
        "Hold the Wi-Fi key of the purifier",
        "until its Wi-Fi light flashes slowly."])
    body += purifier(115, 130)
    body += f'<path d="M{160} 320 V360" {stroke(LINE, 3)}/>\n'
    body += step_badge(2, 420, "Join the device's network", [
        "Open the phone's Wi-Fi settings and",
        "choose the network \u201cPurifier-AP\u201d."])
    body += phone(85, 490, settings_screen)
    body += f'<path d="M{160} 790 V830" {stroke(LINE, 3)}/>\n'
    body += step_badge(3, 880, "Come back and press Next", [
        "Return to this page; the app connects",
        "to the device and asks for your Wi-Fi."])
    body += phone(85, 950, app_screen)
    return svg(w, h, body)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("radar_bg", svg(R_SIZE, R_SIZE, radar_rings()))
    for k in range(24):
        write(f"radar_{k + 1}", radar_frame(k))
    write("ic_prompt_wifi", wifi_blink(True))
    write("00000000", wifi_blink(False))
    write("jiaochen_1", tutorial())


if __name__ == "__main__":
    main()
