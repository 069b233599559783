#!/usr/bin/env python3
"""Draws the control screen's pictures into resources/images/ (run from the repository root).

One glyph per function on a round 60-point key; "on" keys are filled with the brand colour,
"off" keys are white with a grey ring; pressed states use the darker fill of their state.
Colours are those of resources/images/README.md.
"""
import math
import os

from svg_parts import BRAND, BRAND_DARK, LINE, OUT, OFF, PANEL, RANKS, TEXT_GREY, WHITE, stroke, svg, write

WARN = "#F28C28"
BAD = "#E53935"


# --- glyphs on a 60 x 60 key, centred on (30, 29) -------------------------------------------

def glyph_power(c, cx=30, cy=30, r=11, w=2.5):
    a = math.radians(40)
    x1, y1 = cx + r * math.sin(a), cy - r * math.cos(a)
    x2 = cx - r * math.sin(a)
    return (f'<path d="M{x1:.2f} {y1:.2f} A{r} {r} 0 1 1 {x2:.2f} {y1:.2f}" {stroke(c, w)}/>\n'
            f'<path d="M{cx} {cy - r - 2} V{cy + 1}" {stroke(c, w)}/>\n')


def glyph_smart(c):
    # A bold "A" for the automatic mode, with a small spark beside it.
    return (f'<path d="M20 41 L28 19 L36 41 M23 34 H33" {stroke(c, 2.6)}/>\n'
            f'<path d="M41 17 V25 M37 21 H45" {stroke(c, 2)}/>\n')


def glyph_sleep(c):
    moon = f'<path d="M31 17 A12 12 0 1 0 43 33 A9.5 9.5 0 0 1 31 17 Z" fill="{c}"/>\n'
    zz = f'<path d="M38 16 H44 L38 22 H44" {stroke(c, 1.6)}/>\n'
    return moon + zz


def glyph_timer(c):
    return (f'<circle cx="30" cy="31" r="11" {stroke(c, 2.2)}/>\n'
            f'<path d="M30 24 V31 L35 34" {stroke(c, 2.2)}/>\n'
            f'<path d="M26 16.5 H34" {stroke(c, 2.2)}/>\n')


def glyph_lock(c, hole):
    return (f'<path d="M24 28 V24 A6 6 0 0 1 36 24 V28" {stroke(c, 2.4)}/>\n'
            f'<rect x="20" y="28" width="20" height="14" rx="2.5" fill="{c}"/>\n'
            f'<circle cx="30" cy="34" r="2" fill="{hole}"/>\n'
            f'<path d="M30 35 V38.5" {stroke(hole, 1.6)}/>\n')


def glyph_dark_screen(c):
    return (f'<rect x="17" y="18" width="26" height="18" rx="2.5" {stroke(c, 2.2)}/>\n'
            f'<path d="M30 36 V41 M24 42 H36" {stroke(c, 2.2)}/>\n'
            f'<path d="M31.5 22 A5.5 5.5 0 1 0 36 30 A4.3 4.3 0 0 1 31.5 22 Z" fill="{c}"/>\n')


def glyph_fan(c, cx=30, cy=26):
    blades = ""
    for k in range(3):
        blades += (f'<path d="M{cx} {cy} C{cx - 7} {cy - 4} {cx - 5} {cy - 13} {cx} {cy - 12} '
                   f'C{cx + 4} {cy - 11} {cx + 4} {cy - 5} {cx} {cy} Z" fill="{c}" '
                   f'transform="rotate({k * 120} {cx} {cy})"/>\n')
    return blades + f'<circle cx="{cx}" cy="{cy}" r="2.4" fill="{WHITE}" stroke="{c}" stroke-width="1.4"/>\n'


def glyph_filter(c):
    # A pleated cartridge between two end caps.
    return (f'<rect x="17" y="17" width="26" height="4" rx="1.5" fill="{c}"/>\n'
            f'<rect x="17" y="39" width="26" height="4" rx="1.5" fill="{c}"/>\n'
            f'<path d="M20 21 V39 M24 21 V39 M28 21 V39 M32 21 V39 M36 21 V39 M40 21 V39" {stroke(c, 1.6)}/>\n')


def key(fill, ring, inner):
    ring_attr = f'stroke="{ring}" stroke-width="2"' if ring else ""
    return svg(60, 60, f'<circle cx="30" cy="30" r="27" fill="{fill}" {ring_attr}/>\n' + inner)


# --- the two-state keys -----------------------------------------------------------------------

def two_state(base, glyph):
    write(base + "_on", key(BRAND, None, glyph(WHITE)))
    write(base + "_on_press", key(BRAND_DARK, None, glyph(WHITE)))
    write(base, key(WHITE, LINE, glyph(TEXT_GREY)))
    write(base + "_press", key(LINE, TEXT_GREY, glyph(TEXT_GREY)))


def lock_glyph_for(fill):
    return lambda c: glyph_lock(c, fill)


def draw_two_state():
    two_state("main_smart", glyph_smart)
    two_state("main_sleep", glyph_sleep)
    two_state("main_timer", glyph_timer)
    two_state("main_dark_screen", glyph_dark_screen)
    write("main_lock_on", key(BRAND, None, glyph_lock(WHITE, BRAND)))
    write("main_lock_on_press", key(BRAND_DARK, None, glyph_lock(WHITE, BRAND_DARK)))
    write("main_lock", key(WHITE, LINE, glyph_lock(TEXT_GREY, WHITE)))
    write("main_lock_press", key(LINE, TEXT_GREY, glyph_lock(TEXT_GREY, LINE)))


# --- wind: a fan over a five-step level meter ---------------------------------------------------

def draw_wind():
    for level in range(6):
        for pressed in (False, True):
            fan = BRAND if level else TEXT_GREY
            bars = ""
            for i in range(5):
                h = 3 + i * 1.3
                x = 18 + i * 5
                colour = BRAND if i < level else LINE
                if pressed and i < level:
                    colour = BRAND_DARK
                bars += f'<rect x="{x}" y="{47 - h:.1f}" width="4" height="{h:.1f}" rx="1" fill="{colour}"/>\n'
            fill = PANEL if pressed else WHITE
            ring = BRAND_DARK if pressed else (BRAND if level else LINE)
            name = f"main_air_fun_{level}" + ("_press" if pressed else "")
            write(name, key(fill, ring, glyph_fan(BRAND_DARK if pressed and level else fan) + bars))


# --- filter: normal, nearly spent (1 to 10), spent (below 1) ---------------------------------

def badge(colour):
    return (f'<circle cx="43" cy="17" r="7" fill="{colour}" stroke="{WHITE}" stroke-width="1.5"/>\n'
            f'<path d="M43 13.5 V17.5" {stroke(WHITE, 2)}/>\n'
            f'<circle cx="43" cy="20.6" r="1.1" fill="{WHITE}"/>\n')


def draw_strainer():
    write("main_strainer", key(WHITE, BRAND, glyph_filter(BRAND)))
    write("main_strainer_press", key(PANEL, BRAND_DARK, glyph_filter(BRAND_DARK)))
    write("main_strainer_2", key(WHITE, WARN, glyph_filter(WARN) + badge(WARN)))
    write("main_strainer_2_press", key(PANEL, WARN, glyph_filter(WARN) + badge(WARN)))
    write("main_strainer_3", key(WHITE, BAD, glyph_filter(BAD) + badge(BAD)))
    write("main_strainer_3_press", key(PANEL, BAD, glyph_filter(BAD) + badge(BAD)))


# --- power: the big key ------------------------------------------------------------------------

def draw_power():
    for name, fill, halo in (("main_power_on", BRAND, BRAND), ("main_power_off", OFF, OFF)):
        body = (f'<circle cx="50" cy="50" r="48" fill="{halo}" fill-opacity="0.18"/>\n'
                f'<circle cx="50" cy="50" r="40" fill="{fill}"/>\n'
                + glyph_power(WHITE, 50, 51, 17, 4))
        write(name, svg(100, 100, body))


# --- faces of the air-quality ranks, best (0) to worst (5) ------------------------------------

def draw_faces():
    mouths = [
        "M12 23 Q20 31 28 23",      # broad smile
        "M13 24 Q20 28.5 27 24",    # smile
        "M13 25 H27",               # flat
        "M13 27 Q20 22.5 27 27",    # frown
        "M13 28 Q20 21 27 28",      # deep frown
        "M13 28 Q16.5 24 20 28 Q23.5 24 27 28",  # wavy, distressed
    ]
    for i, mouth in enumerate(mouths):
        c = RANKS[i]
        eyes = (f'<circle cx="14" cy="16" r="2.2" fill="{WHITE}"/>\n'
                f'<circle cx="26" cy="16" r="2.2" fill="{WHITE}"/>\n')
        if i >= 4:
            eyes = (f'<path d="M11.5 13.5 L16.5 15.5 M28.5 13.5 L23.5 15.5" {stroke(WHITE, 2)}/>\n'
                    f'<circle cx="14" cy="17.5" r="1.8" fill="{WHITE}"/>\n'
                    f'<circle cx="26" cy="17.5" r="1.8" fill="{WHITE}"/>\n')
        body = (f'<circle cx="20" cy="20" r="19" fill="{c}"/>\n' + eyes
                + f'<path d="{mouth}" {stroke(WHITE, 2.2)}/>\n')
        write(f"main_smail_rank_{i}", svg(40, 40, body))


# --- the indoor rank gauge: five segments with a marker over the current rank -------------------

def draw_rank_lines():
    colours = [RANKS[0], RANKS[1], RANKS[2], RANKS[3], RANKS[5]]
    for marker in range(5):
        body = ""
        for i, c in enumerate(colours):
            x = 1 + i * 24
            opacity = "1" if i == marker else "0.35"
            body += (f'<rect x="{x}" y="8" width="22" height="4" rx="2" fill="{c}" '
                     f'fill-opacity="{opacity}"/>\n')
        mx = 12 + marker * 24
        body += f'<path d="M{mx - 4} 1 H{mx + 4} L{mx} 6 Z" fill="{colours[marker]}"/>\n'
        write(f"main_air_rank_line{marker}", svg(120, 13, body))
    write("main_air_rank_line", svg(1, 82, f'<rect x="0" y="0" width="1" height="82" fill="{LINE}"/>\n'))


# --- the location bubble -----------------------------------------------------------------------

def draw_location():
    write("main_loc_bg", svg(30, 15, f'<rect x="0" y="0" width="30" height="15" rx="7.5" fill="{BRAND}"/>\n'))
    pin = (f'<path d="M2.5 13.5 C1.2 10.5 0.2 8.6 0.2 6.2 A2.3 2.3 0 0 1 4.8 6.2 '
           f'C4.8 8.6 3.8 10.5 2.5 13.5 Z" fill="{WHITE}"/>\n'
           f'<circle cx="2.5" cy="6.2" r="0.9" fill="{BRAND}"/>\n')
    write("main_loc_icon", svg(5, 15, pin))


def main():
    os.makedirs(OUT, exist_ok=True)
    draw_two_state()
    draw_wind()
    draw_strainer()
    draw_power()
    draw_faces()
    draw_rank_lines()
    draw_location()


if __name__ == "__main__":
    main()
