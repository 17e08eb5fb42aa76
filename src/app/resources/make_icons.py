#!/usr/bin/env python3
"""Draws the program's pictures (16x16 SVG) and writes corvane.qrc.

Run from this folder after changing a drawing; the SVG files are kept in
the repository so that the build needs no Python.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

INK = "#3b4350"
PAPER = "#fdfdf8"
BLUE = "#2f6db5"
LIGHTBLUE = "#9cc3ee"
YELLOW = "#e9b949"
DARKYELLOW = "#b7862a"
GREEN = "#3a9a4a"
RED = "#c8393b"
GREY = "#8a93a0"
PURPLE = "#7b4fb0"
ORANGE = "#e07b24"


def svg(body, size=16):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">{body}</svg>\n')


def page(x=3, y=1.5, w=10, h=13, fill=PAPER, lines=True, ink=INK, rule=GREY):
    f = 3
    d = (f'<path d="M{x} {y}h{w-f}l{f} {f}v{h-f}h-{w}z" fill="{fill}" stroke="{ink}" stroke-width="1" '
         f'stroke-linejoin="round"/>'
         f'<path d="M{x+w-f} {y}v{f}h{f}" fill="none" stroke="{ink}" stroke-width="1" stroke-linejoin="round"/>')
    if lines:
        for i in range(3):
            yy = y + 6 + i * 2.2
            d += f'<path d="M{x+2} {yy}h{w-4}" stroke="{rule}" stroke-width="1"/>'
    return d


def folder(fill=YELLOW, x=1, y=3):
    return (f'<path d="M{x} {y+1}q0-1 1-1h3.5l1.5 1.5h6q1 0 1 1v8q0 1-1 1h-11q-1 0-1-1z" '
            f'fill="{fill}" stroke="{DARKYELLOW}" stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="M{x} {y+4}h14" stroke="{DARKYELLOW}" stroke-width="1" opacity="0.6"/>')


def plus(cx=12, cy=12, colour=GREEN):
    return (f'<circle cx="{cx}" cy="{cy}" r="3.6" fill="{colour}" stroke="#fff" stroke-width="0.8"/>'
            f'<path d="M{cx-2} {cy}h4M{cx} {cy-2}v4" stroke="#fff" stroke-width="1.4"/>')


def cross(cx=12, cy=12, colour=RED):
    return (f'<circle cx="{cx}" cy="{cy}" r="3.6" fill="{colour}" stroke="#fff" stroke-width="0.8"/>'
            f'<path d="M{cx-1.6} {cy-1.6}l3.2 3.2M{cx+1.6} {cy-1.6}l-3.2 3.2" stroke="#fff" stroke-width="1.3"/>')


def person(x=8, y=0, colour=BLUE, scale=1.0):
    return (f'<g transform="translate({x} {y}) scale({scale})">'
            f'<circle cx="0" cy="5" r="3" fill="#f2c9a0" stroke="{INK}" stroke-width="0.9"/>'
            f'<path d="M-5.5 15q0-6 5.5-6t5.5 6z" fill="{colour}" stroke="{INK}" stroke-width="0.9"/></g>')


def building():
    d = f'<path d="M3 15V3h7v12z" fill="{LIGHTBLUE}" stroke="{INK}" stroke-width="1"/>'
    d += f'<path d="M10 15V7h4v8z" fill="#c9d6e6" stroke="{INK}" stroke-width="1"/>'
    for yy in (5, 8, 11):
        d += f'<path d="M5 {yy}h1M7.5 {yy}h1" stroke="{INK}" stroke-width="1.2"/>'
    d += f'<path d="M11.5 10h1M11.5 12.5h1" stroke="{INK}" stroke-width="1.2"/>'
    return d


def note(fill="#fff3a6"):
    return (f'<path d="M2.5 2.5h11v8l-3 3h-8z" fill="{fill}" stroke="{DARKYELLOW}" stroke-width="1" '
            f'stroke-linejoin="round"/><path d="M10.5 13.5v-3h3" fill="#f1d56a" stroke="{DARKYELLOW}" '
            f'stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="M4.5 5.5h7M4.5 7.5h7M4.5 9.5h4" stroke="{DARKYELLOW}" stroke-width="0.9"/>')


def globe(cx=8, cy=8, r=6.3):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{LIGHTBLUE}" stroke="{BLUE}" stroke-width="1"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{r*0.45}" ry="{r}" fill="none" stroke="{BLUE}" stroke-width="0.8"/>'
            f'<path d="M{cx-r} {cy}h{2*r}M{cx-r*0.85} {cy-r*0.5}h{1.7*r}M{cx-r*0.85} {cy+r*0.5}h{1.7*r}" '
            f'stroke="{BLUE}" stroke-width="0.8"/>')


def chain():
    return (f'<g fill="none" stroke="{BLUE}" stroke-width="1.8" stroke-linecap="round">'
            f'<path d="M7 9.5l-2 2a2.3 2.3 0 0 1-3.3-3.3l2.6-2.6a2.3 2.3 0 0 1 3.3 0"/>'
            f'<path d="M9 6.5l2-2a2.3 2.3 0 0 1 3.3 3.3l-2.6 2.6a2.3 2.3 0 0 1-3.3 0"/></g>')


def star(fill="#f4c430", stroke=DARKYELLOW):
    return (f'<path d="M8 1.3l2 4.3 4.7.5-3.5 3.2 1 4.6L8 11.6l-4.2 2.3 1-4.6L1.3 6.1l4.7-.5z" '
            f'fill="{fill}" stroke="{stroke}" stroke-width="0.9" stroke-linejoin="round"/>')


def heart(fill="#e0475b"):
    return (f'<path d="M8 14s-6-3.8-6-8a3.2 3.2 0 0 1 6-1.6A3.2 3.2 0 0 1 14 6c0 4.2-6 8-6 8z" '
            f'fill="{fill}" stroke="#a02a3a" stroke-width="0.9"/>')


def box():
    return (f'<path d="M1.5 5.5h13v9h-13z" fill="#c99b62" stroke="#7b5a2e" stroke-width="1"/>'
            f'<path d="M1 2.5h14v3H1z" fill="#deb47c" stroke="#7b5a2e" stroke-width="1"/>'
            f'<path d="M6 8h4" stroke="#7b5a2e" stroke-width="1.4" stroke-linecap="round"/>')


def calendar(mark=False):
    d = (f'<rect x="1.5" y="2.5" width="13" height="12" rx="1" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
         f'<path d="M1.5 3.5q0-1 1-1h11q1 0 1 1v2.5h-13z" fill="{RED}" stroke="{INK}" stroke-width="1"/>'
         f'<path d="M4.5 1v3M11.5 1v3" stroke="{INK}" stroke-width="1.2" stroke-linecap="round"/>')
    for yy in (8.5, 11.5):
        for xx in (4, 7, 10, 12.5):
            d += f'<rect x="{xx-0.8}" y="{yy-0.8}" width="1.6" height="1.6" fill="{GREY}"/>'
    if mark:
        d += f'<circle cx="10" cy="11.5" r="2.4" fill="none" stroke="{GREEN}" stroke-width="1.4"/>'
    return d


def trash(fill="#b8c2cc"):
    return (f'<path d="M3.5 5h9l-.8 9.5h-7.4z" fill="{fill}" stroke="{INK}" stroke-width="1" '
            f'stroke-linejoin="round"/><path d="M2.5 4h11M6 4V2.5h4V4" fill="none" stroke="{INK}" '
            f'stroke-width="1"/><path d="M6.5 7v5.5M9.5 7v5.5" stroke="{INK}" stroke-width="0.8"/>')


def book(fill=BLUE, label=True):
    d = (f'<path d="M3 1.5h9.5v13H3a1.5 1.5 0 0 1-1.5-1.5V3A1.5 1.5 0 0 1 3 1.5z" fill="{fill}" '
         f'stroke="#1f3f6a" stroke-width="1"/><path d="M3.5 12.5h9v2h-9a1 1 0 0 1 0-2z" fill="{PAPER}" '
         f'stroke="#1f3f6a" stroke-width="0.8"/>')
    if label:
        d += f'<rect x="5" y="4" width="6" height="3" fill="{PAPER}" opacity="0.9"/>'
    return d


def letter(ch, colour=INK, size=12, weight="bold", style="normal", deco=""):
    return (f'<text x="8" y="12.5" font-family="DejaVu Sans, Arial, sans-serif" font-size="{size}" '
            f'font-weight="{weight}" font-style="{style}" text-anchor="middle" fill="{colour}" '
            f'text-decoration="{deco}">{ch}</text>')


def arrow_curve(direction):
    if direction == "undo":
        return (f'<path d="M5 6h5a3.5 3.5 0 0 1 0 7H6" fill="none" stroke="{BLUE}" stroke-width="1.8" '
                f'stroke-linecap="round"/><path d="M1.5 6l4-3.5v7z" fill="{BLUE}"/>')
    return (f'<path d="M11 6H6a3.5 3.5 0 0 0 0 7h4" fill="none" stroke="{BLUE}" stroke-width="1.8" '
            f'stroke-linecap="round"/><path d="M14.5 6l-4-3.5v7z" fill="{BLUE}"/>')


def magnifier(x=0, y=0):
    return (f'<g transform="translate({x} {y})"><circle cx="6.5" cy="6.5" r="4.3" fill="#cfe6ff" '
            f'stroke="{BLUE}" stroke-width="1.6"/>'
            f'<path d="M4.6 5.2q0.8-1.4 2.4-1.5" fill="none" stroke="#fff" stroke-width="1"/>'
            f'<path d="M9.7 9.7l4.5 4.5" stroke="{ORANGE}" stroke-width="2.4" stroke-linecap="round"/></g>')


def lines_align(kind):
    rows = [(2, 12), (2, 8), (2, 12), (2, 9)]
    d = ""
    for i, (start, length) in enumerate(rows):
        yy = 3 + i * 3.2
        if kind == "left":
            x0 = 2
        elif kind == "right":
            x0 = 14 - length
        else:
            x0 = 8 - length / 2
        d += f'<path d="M{x0} {yy}h{length}" stroke="{INK}" stroke-width="1.6"/>'
    return d


def envelope():
    return (f'<rect x="1.5" y="3.5" width="13" height="9" rx="0.8" fill="{PAPER}" stroke="{INK}" '
            f'stroke-width="1"/><path d="M1.8 4l6.2 5 6.2-5" fill="none" stroke="{INK}" stroke-width="1"/>')


def phone():
    return (f'<path d="M4 1.8l2.2 2.6-1.3 1.8q1.4 3 4.9 4.9l1.8-1.3 2.6 2.2-1.5 2.2q-1 .8-2.6.2Q5.5 12 2.6 '
            f'5.6q-.6-1.6.2-2.6z" fill="{GREEN}" stroke="#23602e" stroke-width="0.9" stroke-linejoin="round"/>')


def flower():
    d = ""
    import math
    for i in range(5):
        a = math.radians(i * 72 - 90)
        d += (f'<circle cx="{8 + 3.6*math.cos(a):.2f}" cy="{8 + 3.6*math.sin(a):.2f}" r="2.6" '
              f'fill="{GREEN if i else RED}" stroke="#23602e" stroke-width="0.6"/>')
    return d + f'<circle cx="8" cy="8" r="2" fill="{YELLOW}"/>'


def gear():
    import math
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 7 if i % 2 == 0 else 5.4
        pts.append(f"{8 + r*math.cos(a):.2f},{8 + r*math.sin(a):.2f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{GREY}" stroke="{INK}" stroke-width="0.9" '
            f'stroke-linejoin="round"/><circle cx="8" cy="8" r="2.2" fill="{PAPER}" stroke="{INK}" '
            f'stroke-width="0.9"/>')


def lock():
    return (f'<path d="M5 7V5a3 3 0 0 1 6 0v2" fill="none" stroke="{INK}" stroke-width="1.6"/>'
            f'<rect x="3" y="7" width="10" height="7.5" rx="1" fill="{YELLOW}" stroke="{DARKYELLOW}" '
            f'stroke-width="1"/><circle cx="8" cy="10.3" r="1.1" fill="{INK}"/>'
            f'<path d="M8 10.5v2" stroke="{INK}" stroke-width="1"/>')


def info_circle(colour=BLUE):
    return (f'<circle cx="8" cy="8" r="6.5" fill="{colour}" stroke="#1f3f6a" stroke-width="0.8"/>'
            f'<circle cx="8" cy="4.8" r="1.1" fill="#fff"/><path d="M8 7v5.5" stroke="#fff" stroke-width="2"/>')


def question_circle():
    return (f'<circle cx="8" cy="8" r="6.5" fill="{BLUE}" stroke="#1f3f6a" stroke-width="0.8"/>'
            f'<path d="M5.8 6a2.2 2.2 0 1 1 3.3 1.9c-.8.5-1.1.9-1.1 1.8" fill="none" stroke="#fff" '
            f'stroke-width="1.6" stroke-linecap="round"/><circle cx="8" cy="12" r="1" fill="#fff"/>')


def printer():
    return (f'<rect x="4" y="1.5" width="8" height="5" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
            f'<rect x="1.5" y="6" width="13" height="6" rx="1" fill="{BLUE}" stroke="#1f4d82" stroke-width="1"/>'
            f'<rect x="4" y="10" width="8" height="4.5" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
            f'<circle cx="12.3" cy="8" r="0.7" fill="{GREEN}"/>')


def floppy():
    return (f'<path d="M2 2h10l2 2v10H2z" fill="{BLUE}" stroke="#1f3f6a" stroke-width="1" '
            f'stroke-linejoin="round"/><rect x="4.5" y="2.5" width="6" height="4" fill="{PAPER}"/>'
            f'<rect x="8.3" y="3.2" width="1.4" height="2.6" fill="{BLUE}"/>'
            f'<rect x="4" y="9" width="8" height="5" fill="{PAPER}"/>')


def scissors():
    return (f'<circle cx="4.5" cy="12" r="2.3" fill="none" stroke="{RED}" stroke-width="1.4"/>'
            f'<circle cx="11.5" cy="12" r="2.3" fill="none" stroke="{RED}" stroke-width="1.4"/>'
            f'<path d="M6 10.3L11.5 1.5M10 10.3L4.5 1.5" stroke="{INK}" stroke-width="1.4" '
            f'stroke-linecap="round"/>')


def clipboard():
    return (f'<rect x="2.5" y="2.5" width="11" height="12.5" rx="1" fill="#c99b62" stroke="#7b5a2e" '
            f'stroke-width="1"/><rect x="4.5" y="4.5" width="7" height="9" fill="{PAPER}"/>'
            f'<rect x="5.5" y="1" width="5" height="3" rx="0.8" fill="{BLUE}" stroke="#1f4d82" stroke-width="0.8"/>')


def window_glyph(kind):
    d = f'<rect x="1.5" y="2.5" width="13" height="11" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
    d += f'<rect x="1.5" y="2.5" width="13" height="2.5" fill="{BLUE}"/>'
    if kind == "min":
        d += f'<path d="M4.5 11h7" stroke="{INK}" stroke-width="1.6"/>'
    elif kind == "restore":
        d += (f'<rect x="5" y="8" width="5" height="4" fill="none" stroke="{INK}" stroke-width="1.1"/>'
              f'<path d="M7 8V6.5h5v4h-2" fill="none" stroke="{INK}" stroke-width="1.1"/>')
    else:
        d += f'<path d="M5.5 7l5 5M10.5 7l-5 5" stroke="{RED}" stroke-width="1.6"/>'
    return d


def sort_glyph(up=True):
    a = (f'<path d="M4 2v12" stroke="{INK}" stroke-width="1.4"/>'
         + (f'<path d="M1.5 5L4 1.8 6.5 5z" fill="{INK}"/>' if up else f'<path d="M1.5 11L4 14.2 6.5 11z" fill="{INK}"/>'))
    a += (f'<text x="11" y="7" font-family="DejaVu Sans, sans-serif" font-size="6.5" font-weight="bold" '
          f'text-anchor="middle" fill="{BLUE}">{"А" if up else "Я"}</text>'
          f'<text x="11" y="14.5" font-family="DejaVu Sans, sans-serif" font-size="6.5" font-weight="bold" '
          f'text-anchor="middle" fill="{BLUE}">{"Я" if up else "А"}</text>')
    return a


def clock():
    return (f'<circle cx="8" cy="8" r="6.5" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
            f'<path d="M8 3.8V8l3 2" fill="none" stroke="{BLUE}" stroke-width="1.4" stroke-linecap="round"/>')


def listing():
    d = f'<rect x="1.5" y="1.5" width="13" height="13" rx="1" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
    for i, c in enumerate((BLUE, GREEN, ORANGE, PURPLE)):
        yy = 4 + i * 2.8
        d += f'<rect x="3.3" y="{yy-0.9}" width="1.8" height="1.8" fill="{c}"/>'
        d += f'<path d="M6.5 {yy}h6" stroke="{GREY}" stroke-width="1.2"/>'
    return d


def tree_glyph():
    return (f'<path d="M4 3v9h4M4 7h4" fill="none" stroke="{INK}" stroke-width="1"/>'
            f'<rect x="1.5" y="1" width="5" height="3.5" fill="{YELLOW}" stroke="{DARKYELLOW}" stroke-width="0.8"/>'
            f'<rect x="8" y="5.3" width="6" height="3.5" fill="{YELLOW}" stroke="{DARKYELLOW}" stroke-width="0.8"/>'
            f'<rect x="8" y="10.3" width="6" height="3.5" fill="{YELLOW}" stroke="{DARKYELLOW}" stroke-width="0.8"/>')


def shortcut_arrow():
    return (f'<rect x="1.5" y="1.5" width="13" height="13" rx="1.5" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
            f'<path d="M5 11.5q0-5 5-5" fill="none" stroke="{BLUE}" stroke-width="1.8"/>'
            f'<path d="M9 3.5l3.5 3-3.5 3z" fill="{BLUE}"/>')


def export_arrow():
    return (folder() + f'<path d="M8 9.5h5" stroke="{GREEN}" stroke-width="2"/>'
            f'<path d="M12 6.5l3.5 3-3.5 3z" fill="{GREEN}"/>')


def rtf_page():
    return page(lines=False) + (f'<path d="M5 7h6M5 9h4M5 11h6" stroke="{RED}" stroke-width="1"/>'
                                f'<path d="M5 5h3" stroke="{BLUE}" stroke-width="1.4"/>')


ICONS = {
    # tool bar and menu commands
    "new": page() + plus(12, 12),
    "open": folder() + f'<path d="M3 7h12l-2 7H1z" fill="#f6d27a" stroke="{DARKYELLOW}" stroke-width="1" stroke-linejoin="round"/>',
    "close": window_glyph("close"),
    "save": floppy(),
    "saveas": floppy() + f'<path d="M9 13l4.5-4.5 1.5 1.5L10.5 14.5H9z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.8"/>',
    "print": printer(),
    "mail": envelope(),
    "browser": globe(),
    "protect": lock(),
    "bookprops": book() + info_circle().replace('cx="8" cy="8" r="6.5"', 'cx="12" cy="12" r="3.8"').replace('cx="8" cy="4.8" r="1.1"', 'cx="12" cy="10.3" r="0.7"').replace('M8 7v5.5', 'M12 11.5v3').replace('stroke-width="2"', 'stroke-width="1.2"'),
    "exit": f'<path d="M2.5 1.5h8v13h-8z" fill="{PAPER}" stroke="{INK}" stroke-width="1"/><path d="M7 8h7.5" stroke="{RED}" stroke-width="1.8"/><path d="M12 5l3.5 3-3.5 3z" fill="{RED}"/>',
    "undo": arrow_curve("undo"),
    "redo": arrow_curve("redo"),
    "cut": scissors(),
    "copy": page(1.5, 0.8, 9, 11, fill="#d6e8fc", ink="#1f4d82", rule=BLUE)
            + page(5.5, 4.2, 9, 11, ink="#1f4d82", rule=BLUE),
    "paste": clipboard() + page(7, 7, 7.5, 8.5, fill="#d6e8fc", lines=False, ink="#1f4d82"),
    "delete": f'<path d="M3 3l10 10M13 3L3 13" stroke="{RED}" stroke-width="2.6" stroke-linecap="round"/>',
    "emptytrash": trash(),
    "groupcopy": folder() + page(8, 7, 6.5, 8.5, lines=False),
    "grouppaste": folder() + clipboard().replace('x="2.5" y="2.5" width="11" height="12.5"', 'x="8" y="7" width="7" height="8.5"').replace('x="4.5" y="4.5" width="7" height="9"', 'x="9.3" y="8.7" width="4.4" height="5.5"').replace('x="5.5" y="1" width="5" height="3"', 'x="9.8" y="5.8" width="3.4" height="2"'),
    "search": magnifier(),
    "sortup": sort_glyph(True),
    "sortdown": sort_glyph(False),
    "sort": sort_glyph(True),
    "options": gear(),
    "addgroup": folder() + plus(),
    "addrtf": rtf_page() + plus(),
    "delgroup": folder() + cross(),
    "properties": info_circle(),
    "shortcuts": shortcut_arrow(),
    "notes": note(),
    "favourites": star(),
    "archive": box(),
    "family": heart(),
    "catalogue": tree_glyph(),
    "export": export_arrow(),
    "html": page(lines=False) + f'<text x="8" y="11.5" font-family="DejaVu Sans, sans-serif" font-size="5" font-weight="bold" text-anchor="middle" fill="{ORANGE}">&lt;/&gt;</text>',
    "favimport": star() + f'<path d="M3 14.5h10" stroke="{GREEN}" stroke-width="1.6"/>',
    "records": listing(),
    "person": person(),
    "company": building(),
    "note": note(),
    "link": chain(),
    "recprops": listing() + f'<circle cx="12" cy="12" r="3.6" fill="{BLUE}" stroke="#fff" stroke-width="0.8"/><path d="M12 11v3" stroke="#fff" stroke-width="1.3"/><circle cx="12" cy="9.7" r="0.7" fill="#fff"/>',
    "icq": flower(),
    "web": globe(),
    "phone": phone(),
    "calendar": calendar(),
    "diary": book(fill=GREEN, label=False) + f'<path d="M5 5h5M5 7.5h5" stroke="{PAPER}" stroke-width="1"/>',
    "today": calendar(mark=True),
    "bold": letter("Ж"),
    "italic": letter("К", weight="normal", style="italic"),
    "underline": letter("Ч", weight="normal") + f'<path d="M3.5 14.5h9" stroke="{INK}" stroke-width="1.2"/>',
    "strike": letter("З", weight="normal") + f'<path d="M2.5 8.5h11" stroke="{RED}" stroke-width="1.2"/>',
    "alignleft": lines_align("left"),
    "aligncenter": lines_align("center"),
    "alignright": lines_align("right"),
    "superscript": letter("x", size=11, weight="normal").replace('x="8"', 'x="6"') + f'<text x="12.5" y="7" font-family="DejaVu Sans, sans-serif" font-size="6" fill="{BLUE}" text-anchor="middle">2</text>',
    "subscript": letter("x", size=11, weight="normal").replace('x="8"', 'x="6"') + f'<text x="12.5" y="15" font-family="DejaVu Sans, sans-serif" font-size="6" fill="{BLUE}" text-anchor="middle">2</text>',
    "bullets": "".join(f'<circle cx="3" cy="{4+i*4}" r="1.3" fill="{BLUE}"/><path d="M6 {4+i*4}h8" stroke="{INK}" stroke-width="1.4"/>' for i in range(3)),
    "numbering": "".join(f'<text x="3" y="{5.8+i*4.3}" font-family="DejaVu Sans, sans-serif" font-size="5" font-weight="bold" fill="{BLUE}" text-anchor="middle">{i+1}</text><path d="M6 {4+i*4.3}h8" stroke="{INK}" stroke-width="1.4"/>' for i in range(3)),
    "fontcolour": letter("А", size=11).replace('y="12.5"', 'y="11"') + f'<rect x="2" y="12.5" width="12" height="3" fill="{RED}"/>',
    "highlight": f'<path d="M4 10l5-8 4 2.5-5 8z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.9"/><path d="M4 10l-1.5 3 3-.5z" fill="{INK}"/><rect x="1" y="13.5" width="14" height="2" fill="#f7e65a"/>',
    "datetime": clock(),
    "winmin": window_glyph("min"),
    "winrestore": window_glyph("restore"),
    "help": question_circle(),
    "about": info_circle(),
    # the program, the tray and the book file
    "app": book(),
    "tray": book(),
    "bookfile": page(fill=PAPER, lines=False) + book().replace('M3 1.5h9.5v13H3', 'M5 5.5h6v8.5H5').replace('M3.5 12.5h9v2h-9', 'M5 12.5h6v1.5H5').replace('<rect x="5" y="4" width="6" height="3"', '<rect x="6" y="7" width="4" height="2"').replace('a1.5 1.5 0 0 1-1.5-1.5V3A1.5 1.5 0 0 1 3 1.5z', 'z'),
    # group types of the tree
    "group_root": book(),
    "group_ordinary": folder(),
    "group_notes": folder() + note().replace('M2.5 2.5h11v8l-3 3h-8z', 'M7.5 7.5h7v5l-2 2h-5z').replace('M10.5 13.5v-3h3', 'M12.5 14.5v-2h2').replace('M4.5 5.5h7M4.5 7.5h7M4.5 9.5h4', 'M8.5 9.5h5M8.5 11.5h3'),
    "group_favourites": folder() + f'<path d="M11.5 6.5l1.1 2.3 2.5.3-1.9 1.7.5 2.5-2.2-1.3-2.2 1.3.5-2.5-1.9-1.7 2.5-.3z" fill="#f4c430" stroke="{DARKYELLOW}" stroke-width="0.7"/>',
    "group_family": folder() + f'<path d="M11.5 15s-3.5-2.2-3.5-4.6a1.8 1.8 0 0 1 3.5-.9 1.8 1.8 0 0 1 3.5.9c0 2.4-3.5 4.6-3.5 4.6z" fill="#e0475b" stroke="#a02a3a" stroke-width="0.7"/>',
    "group_archive": box(),
    "group_rtf": rtf_page(),
    "group_trash": trash(),
    # record kinds
    "record_person": person(),
    "record_company": building(),
    "record_note": note(),
    "record_link": chain(),
}


def panel(n):
    """Background tiles (64x64) for the bars."""
    tiles = {
        1: ('<rect width="64" height="64" fill="#eef2f7"/>'
            '<path d="M0 64L64 0M-32 64L32 0M32 64L96 0" stroke="#e1e8f1" stroke-width="10"/>'),
        2: ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fbfbfd"/>'
            '<stop offset="1" stop-color="#dfe4ec"/></linearGradient></defs><rect width="64" height="64" fill="url(#g)"/>'),
        3: ('<rect width="64" height="64" fill="#f3efe6"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="1.2" fill="#e3dccb"/>' for x in range(4, 64, 8) for y in range(4, 64, 8))),
        4: ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f4f8fc"/>'
            '<stop offset="0.5" stop-color="#e4edf7"/><stop offset="1" stop-color="#d5e2f1"/></linearGradient></defs>'
            '<rect width="64" height="64" fill="url(#g)"/>'),
        5: ('<rect width="64" height="64" fill="#eef5ec"/>'
            '<path d="M0 16h64M0 48h64" stroke="#e0ecdc" stroke-width="8"/>'),
        6: ('<rect width="64" height="64" fill="#f2eef6"/>'
            '<path d="M0 0l32 32L0 64M32 0l32 32-32 32" fill="none" stroke="#e6dfee" stroke-width="6"/>'),
    }
    return svg(tiles[n], 64)


def main():
    icon_dir = os.path.join(HERE, "icons")
    panel_dir = os.path.join(HERE, "panels")
    os.makedirs(icon_dir, exist_ok=True)
    os.makedirs(panel_dir, exist_ok=True)
    files = []
    for name, body in sorted(ICONS.items()):
        with open(os.path.join(icon_dir, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(body))
        files.append(f"icons/{name}.svg")
    for n in range(1, 7):
        with open(os.path.join(panel_dir, f"panel{n}.svg"), "w", encoding="utf-8") as f:
            f.write(panel(n))
        files.append(f"panels/panel{n}.svg")
    with open(os.path.join(HERE, "corvane.qrc"), "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for name in files:
            f.write(f"  <file>{name}</file>\n")
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
