"""What the picture scripts share: the palette of resources/images/README.md and the SVG writing."""
import os

BRAND = "#1FA3D9"
BRAND_DARK = "#157FAD"
TEXT_DARK = "#333333"
TEXT_GREY = "#999999"
LINE = "#E5E5E5"
PANEL = "#F5F7F8"
WHITE = "#FFFFFF"
OFF = "#B0B7BC"
RANKS = ["#4CAF50", "#F5C623", "#F28C28", "#E53935", "#B83E72", "#8E44AD"]

OUT = os.path.join("resources", "images")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}</svg>\n')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


def stroke(colour, width=2, fill="none"):
    return (f'fill="{fill}" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"')
