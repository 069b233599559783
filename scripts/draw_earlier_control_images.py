#!/usr/bin/env python3
"""Draws the earlier control screen's pictures, its air-quality screen's rings and the weather
screens' backgrounds into resources/images/ (run from the repository root).

Touch views are round 44-point keys: white with a grey glyph when off, the brand colour with a white
glyph when lit. The windmill turns its four blades 15 degrees a frame over six frames, so the sixth leads back
into the first (a quarter turn). The air-quality rings fill clockwise
from the top, one picture per band from "aq_0" (empty) to "aq_500" (full), coloured by how bad the
band is. Colours are those of resources/images/README.md.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_control_images import glyph_power, glyph_sleep, glyph_smart, glyph_timer  # noqa: E402
from svg_parts import BRAND, BRAND_DARK, LINE, OFF, OUT, PANEL, TEXT_GREY, WHITE, stroke, svg, write  # noqa: E402

GOOD = "#4CAF50"
MODERATE = "#F5C623"
SOME = "#F28C28"
UNHEALTHY = "#E53935"
VERY = "#B83E72"
SEVERE = "#8E44AD"


# --- glyphs on a 44 x 44 key, centred on (22, 22) --------------------------------------------

def scaled(glyph):
    # The control screen's glyphs are drawn for its 60-point keys.
    return lambda c: f'<g transform="scale({44 / 60:.4f})">\n{glyph(c)}</g>\n'


def glyph_mute(c):
    return (f'<path d="M11 19 H15 L21 14 V30 L15 25 H11 Z" fill="{c}"/>\n'
            f'<path d="M25 18 L32 26 M32 18 L25 26" {stroke(c, 2)}/>\n')


def glyph_child_lock(c, hole):
    return (f'<path d="M17 21 V18 A5 5 0 0 1 27 18 V21" {stroke(c, 2)}/>\n'
            f'<rect x="14" y="21" width="16" height="12" rx="2" fill="{c}"/>\n'
            f'<path d="M19 27 Q22 29.5 25 27" {stroke(hole, 1.4)}/>\n'
            f'<circle cx="19.5" cy="24.5" r="1" fill="{hole}"/>\n'
            f'<circle cx="24.5" cy="24.5" r="1" fill="{hole}"/>\n')


def glyph_wind(c):
    return (f'<path d="M11 17 H26 A4 4 0 1 0 22 13" {stroke(c, 2)}/>\n'
            f'<path d="M11 23 H31 A4 4 0 1 1 27 27" {stroke(c, 2)}/>\n'
            f'<path d="M11 29 H20" {stroke(c, 2)}/>\n')


def glyph_ion(c):
    # Negative ions: a minus in a ring with small dots around it.
    dots = "".join(f'<circle cx="{22 + 12 * math.cos(a):.1f}" cy="{22 + 12 * math.sin(a):.1f}" r="1.3" fill="{c}"/>\n'
                   for a in (math.radians(d) for d in (-60, 0, 60, 120, 180, 240)))
    return f'<circle cx="22" cy="22" r="6.5" {stroke(c, 2)}/>\n<path d="M19 22 H25" {stroke(c, 2)}/>\n' + dots


def glyph_uv(c):
    return (f'<path d="M13 15 V23 A4 4 0 0 0 21 23 V15" {stroke(c, 2.2)}/>\n'
            f'<path d="M24 15 L28 30 L32 15" {stroke(c, 2.2)}/>\n')


def svg_with(w, h, defs, body):
    return svg(w, h, defs + body)


def key(fill, ring, inner):
    ring_attr = f'stroke="{ring}" stroke-width="1.5"' if ring else ""
    return svg(44, 44, f'<circle cx="22" cy="22" r="20.5" fill="{fill}" {ring_attr}/>\n' + inner)


def two_state(base, glyph):
    write(base + "_normal", key(WHITE, LINE, glyph(TEXT_GREY)))
    write(base + "_press", key(BRAND, None, glyph(WHITE)))


def draw_touch_views():
    two_state("bg_zd", scaled(glyph_smart))
    two_state("bg_sm", scaled(glyph_sleep))
    two_state("bg_timer", scaled(glyph_timer))
    two_state("bg_jy", glyph_mute)
    two_state("bg_qlzq", glyph_ion)
    two_state("bg_uv", glyph_uv)
    write("bg_fs_normal", key(WHITE, LINE, glyph_child_lock(TEXT_GREY, WHITE)))
    write("bg_fs_press", key(BRAND, None, glyph_child_lock(WHITE, BRAND)))
    # The ion key's second lit state: ions and the timer together (darker fill, a small clock badge).
    badge = (f'<circle cx="34" cy="10" r="6.5" fill="{WHITE}" stroke="{BRAND_DARK}" stroke-width="1.2"/>\n'
             f'<path d="M34 6.8 V10 L36.3 11.4" {stroke(BRAND_DARK, 1.3)}/>\n')
    write("bg_qlzq_cy", key(BRAND_DARK, None, glyph_ion(WHITE) + badge))
    write("bg_wind_normal", key(WHITE, LINE, glyph_wind(TEXT_GREY)))


# --- power --------------------------------------------------------------------------------------

def draw_power():
    for name, fill in (("ic_dy_open", BRAND), ("ic_dy_normal", OFF)):
        body = (f'<circle cx="32" cy="32" r="31" fill="{fill}" fill-opacity="0.18"/>\n'
                f'<circle cx="32" cy="32" r="26" fill="{fill}"/>\n' + glyph_power(WHITE, 32, 33, 11, 3))
        write(name, svg(64, 64, body))


# --- the air-rank rings of the weather panel ----------------------------------------------------

def draw_rank_loops():
    for name, colour in (("blue", BRAND), ("green", GOOD), ("yellow", MODERATE), ("orange", SOME),
                         ("red", UNHEALTHY)):
        body = (f'<circle cx="31" cy="31" r="27" fill="{WHITE}" fill-opacity="0.85"/>\n'
                f'<circle cx="31" cy="31" r="27" {stroke(colour, 5)}/>\n')
        write("bg_loop_" + name, svg(62, 62, body))


# --- the windmill -------------------------------------------------------------------------------

def draw_windmill():
    cx, cy = 28, 28
    for frame in range(6):
        angle = frame * 15  # four blades: a quarter turn over six frames
        blades = ""
        for k in range(4):
            blades += (f'<path d="M{cx} {cy} C{cx - 6} {cy - 6} {cx - 5} {cy - 20} {cx} {cy - 23} '
                       f'C{cx + 5} {cy - 20} {cx + 5} {cy - 8} {cx} {cy} Z" fill="{BRAND}" '
                       f'fill-opacity="{0.95 if k % 2 == 0 else 0.7}" '
                       f'transform="rotate({angle + k * 90} {cx} {cy})"/>\n')
        hub = f'<circle cx="{cx}" cy="{cy}" r="3.5" fill="{WHITE}" stroke="{BRAND_DARK}" stroke-width="1.5"/>\n'
        ring = f'<circle cx="{cx}" cy="{cy}" r="26" {stroke(LINE, 1.5)}/>\n'
        write(f"bg_windmill_{frame + 1:02d}", svg(56, 56, ring + blades + hub))


# --- alerts -------------------------------------------------------------------------------------

def draw_alerts():
    write("icon_jiankang", svg(18, 18, f'<circle cx="9" cy="9" r="8.5" fill="{GOOD}"/>\n'
                                       f'<path d="M5 9.3 L8 12 L13 6.5" {stroke(WHITE, 1.8)}/>\n'))
    write("icon_jinggao", svg(18, 18, f'<path d="M9 1.5 L17 16 H1 Z" fill="{SOME}" stroke="{SOME}" '
                                      f'stroke-width="1" stroke-linejoin="round"/>\n'
                                      f'<path d="M9 6.5 V11" {stroke(WHITE, 1.8)}/>\n'
                                      f'<circle cx="9" cy="13.6" r="1" fill="{WHITE}"/>\n'))


# --- small icons and backgrounds ---------------------------------------------------------------

def draw_backgrounds():
    write("bg_main", svg_with(320, 568, '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
                         f'<stop offset="0" stop-color="{BRAND}" stop-opacity="0.22"/>'
                         f'<stop offset="1" stop-color="{BRAND}" stop-opacity="0"/></linearGradient></defs>\n',
                              f'<rect width="320" height="568" fill="{PANEL}"/>\n'
                              f'<rect y="0" width="320" height="230" fill="url(#sky)"/>\n'))
    write("bg_main_top", svg(320, 44, f'<rect width="320" height="44" fill="{BRAND}"/>\n'))
    logo = (f'<path d="M14 6 C4 12 4 22 14 24 C24 22 24 12 14 6 Z" fill="{WHITE}"/>\n'
            f'<path d="M14 11 V22 M14 15 L10.5 12.5 M14 18 L17.5 15.5" {stroke(BRAND, 1.5)}/>\n'
            f'<rect x="30" y="9" width="64" height="4" rx="2" fill="{WHITE}"/>\n'
            f'<rect x="30" y="17" width="44" height="4" rx="2" fill="{WHITE}" fill-opacity="0.7"/>\n')
    write("logo_main", svg(100, 28, logo))
    write("bg_weather_panel", svg(297, 100, f'<rect width="297" height="100" rx="8" fill="{WHITE}" '
                                             f'fill-opacity="0.8"/>\n'))
    write("icon_air_indoor", svg(16, 16, f'<path d="M2 8 L8 2.5 L14 8 V14 H2 Z" {stroke(BRAND, 1.6)}/>\n'
                                         f'<path d="M5.5 10 H10.5 M5.5 12.3 H9" {stroke(BRAND, 1.2)}/>\n'))
    write("icon_wendu", svg(16, 16, f'<path d="M6.5 10 V3.5 A1.5 1.5 0 0 1 9.5 3.5 V10 A3 3 0 1 1 6.5 10 Z" '
                                    f'{stroke(SOME, 1.4)}/>\n<circle cx="8" cy="12.3" r="1.4" fill="{SOME}"/>\n'))
    write("icon_shidu", svg(16, 16, f'<path d="M8 2 C5 6.5 3.5 8.5 3.5 10.5 A4.5 4.5 0 0 0 12.5 10.5 '
                                    f'C12.5 8.5 11 6.5 8 2 Z" fill="{BRAND}"/>\n'))
    grad = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{BRAND}"/><stop offset="1" stop-color="{BRAND_DARK}"/>'
            '</linearGradient></defs>\n')
    write("bg_weather_detail", svg_with(320, 504, grad, '<rect width="320" height="504" fill="url(#g)"/>\n'))
    write("bg_weather_tile", svg_with(297, 100, grad, '<rect width="297" height="100" rx="8" fill="url(#g)"/>\n'))
    # Stretched to the screen's height on a 4-inch screen: nothing on it may have a shape to lose.
    write("bg_air_quality", svg_with(320, 410, '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                                f'<stop offset="0" stop-color="{BRAND}" stop-opacity="0.12"/>'
                                f'<stop offset="1" stop-color="{PANEL}"/></linearGradient></defs>\n',
                                     '<rect width="320" height="410" fill="url(#g)"/>\n'))


# --- the air-quality rings --------------------------------------------------------------------

RING_STEPS = [0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 350, 400, 450, 500]


def ring_colour(step):
    if step <= 50:
        return GOOD
    if step <= 100:
        return MODERATE
    if step <= 150:
        return SOME
    if step <= 200:
        return UNHEALTHY
    if step <= 300:
        return VERY
    return SEVERE


def draw_aq_rings():
    cx = cy = 100
    r = 86
    for step in RING_STEPS:
        track = f'<circle cx="{cx}" cy="{cy}" r="{r}" {stroke(LINE, 14)}/>\n'
        fraction = step / 500
        arc = ""
        if fraction >= 1:
            arc = f'<circle cx="{cx}" cy="{cy}" r="{r}" {stroke(ring_colour(step), 14)}/>\n'
        elif fraction > 0:
            a = 2 * math.pi * fraction
            x, y = cx + r * math.sin(a), cy - r * math.cos(a)
            large = 1 if fraction > 0.5 else 0
            arc = (f'<path d="M{cx} {cy - r} A{r} {r} 0 {large} 1 {x:.2f} {y:.2f}" '
                   f'{stroke(ring_colour(step), 14)}/>\n')
        face = f'<circle cx="{cx}" cy="{cy}" r="{r - 12}" fill="{WHITE}"/>\n'
        write(f"aq_{step}", svg(200, 200, track + arc + face))


def main():
    os.makedirs(OUT, exist_ok=True)
    draw_touch_views()
    draw_power()
    draw_rank_loops()
    draw_windmill()
    draw_alerts()
    draw_backgrounds()
    draw_aq_rings()


if __name__ == "__main__":
    main()
