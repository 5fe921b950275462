"""The pictures to colour: one SVG per picture, everything the app needs made from it.

A drawing is drawings/N.svg (N the picture's menu id), 720 x 800 (the canvas's drawing
area, in points). Its shapes carry their colours as fill attributes and black strokes
(class "line" draws only a line, class "ink" is solid black in the line drawing too).
From it come:

    game/img/sketch/N.png        the line drawing at 1x and 2x: the fills taken out
    game/img/sketch/N_half.png   the line drawing at half size, 1x only: the region fill
                                 reads it pixel by pixel, so it must be 360 x 400
    game/img/color/N.png         the colour image the magic tools reveal, at 1x and 2x
    main/img_panel/panel_N_1.png the picture-menu panel: the coloured picture on a card
    main/img_panel/panel_N_2.png the panel as it lights up when tapped

The line drawing is the same SVG with a style sheet put in front that paints every shape
white (a style sheet wins over presentation attributes), so that shapes in front still
hide the lines behind them, and a filter that makes the white transparent.
"""
import math
import re
from dataclasses import dataclass, field
from pathlib import Path

WIDTH, HEIGHT = 720, 800
PANEL_WIDTH, PANEL_HEIGHT = 300, 334
# Every shape painted white (so it still hides the lines behind it) and ink black; then a
# filter turns whiteness into transparency: alpha' = alpha - red, colour black.
LINE_ONLY_HEAD = (
    "<style>* { fill: #FFFFFF !important; } .ink { fill: #000000 !important; } "
    ".line { fill: none !important; }</style>"
    f'<defs><filter id="lineArt" filterUnits="userSpaceOnUse" x="0" y="0" width="{WIDTH}" height="{HEIGHT}" '
    'color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
    'values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  -1 0 0 1 0"/></filter></defs><g filter="url(#lineArt)">')


@dataclass
class Job:
    svg: Path
    png: str
    zoom: float = 1.0
    hd: bool = True
    inputs: list = field(default_factory=list)


def _write_if_changed(path: Path, text: str) -> Path:
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")
    return path


def _open_tag_end(text: str, name: Path) -> int:
    match = re.search(r"<svg\b[^>]*>", text)
    if not match or "</svg>" not in text[match.end():]:
        raise ValueError(f"{name}: no complete <svg> element")
    return match.end()


def line_drawing(text: str, name: Path) -> str:
    at = _open_tag_end(text, name)
    end = text.rindex("</svg>")  # present: checked by _open_tag_end
    return text[:at] + LINE_ONLY_HEAD + text[at:end] + "</g>" + text[end:]


def _inner(text: str, name: Path) -> str:
    at = _open_tag_end(text, name)
    return text[at: text.rindex("</svg>")]


def panel(text: str, name: Path, lit: bool) -> str:
    """The coloured picture on a rounded white card; lit adds a golden glow and stars."""
    margin = 14
    inner_w, inner_h = PANEL_WIDTH - 2 * margin, PANEL_HEIGHT - 2 * margin
    glow = ""
    stars = ""
    if lit:
        glow = (f'<rect x="4" y="4" width="{PANEL_WIDTH - 8}" height="{PANEL_HEIGHT - 8}" rx="30" '
                'fill="none" stroke="#FFD23F" stroke-width="8"/>')
        for x, y, r in ((34, 34, 16), (PANEL_WIDTH - 36, 46, 12), (PANEL_WIDTH - 40, PANEL_HEIGHT - 40, 18)):
            points = []
            for i in range(10):
                radius = r if i % 2 == 0 else r * 0.45
                angle = -math.pi / 2 + i * math.pi / 5
                points.append(f"{x + radius * math.cos(angle):.1f},{y + radius * math.sin(angle):.1f}")
            stars += f'<polygon points="{" ".join(points)}" fill="#FFE66D" stroke="#F29E00" stroke-width="2"/>'
    border = "#F29E00" if lit else "#FFFFFF"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{PANEL_WIDTH}" height="{PANEL_HEIGHT}" '
            f'viewBox="0 0 {PANEL_WIDTH} {PANEL_HEIGHT}">'
            f'<defs><clipPath id="card"><rect x="{margin}" y="{margin}" width="{inner_w}" height="{inner_h}" rx="22"/>'
            '</clipPath></defs>'
            f'<rect x="8" y="10" width="{PANEL_WIDTH - 16}" height="{PANEL_HEIGHT - 16}" rx="28" fill="#000000" opacity="0.12"/>'
            f'<rect x="6" y="6" width="{PANEL_WIDTH - 12}" height="{PANEL_HEIGHT - 12}" rx="28" fill="{border}"/>'
            f'<g clip-path="url(#card)"><svg x="{margin}" y="{margin}" width="{inner_w}" height="{inner_h}" '
            f'viewBox="0 0 {WIDTH} {HEIGHT}" preserveAspectRatio="xMidYMid slice">{_inner(text, name)}</svg></g>'
            f'<rect x="{margin}" y="{margin}" width="{inner_w}" height="{inner_h}" rx="22" fill="none" '
            'stroke="#E0D6C8" stroke-width="3"/>'
            f'{glow}{stars}</svg>')


def jobs(source: Path, work: Path):
    """The render jobs of every drawing; writes the derived SVGs into work."""
    result = []
    for svg in sorted(source.glob("*.svg"), key=lambda p: int(p.stem) if p.stem.isdigit() else 0):
        if not svg.stem.isdigit():
            raise ValueError(f"{svg}: a drawing is named by its picture number (1.svg, 2.svg ...)")
        text = svg.read_text(encoding="utf-8")
        number = svg.stem
        lines = _write_if_changed(work / f"{number}_line.svg", line_drawing(text, svg))
        normal = _write_if_changed(work / f"{number}_panel_1.svg", panel(text, svg, lit=False))
        lit = _write_if_changed(work / f"{number}_panel_2.svg", panel(text, svg, lit=True))
        result += [
            Job(lines, f"game/img/sketch/{number}.png", inputs=[svg]),
            Job(lines, f"game/img/sketch/{number}_half.png", zoom=0.5, hd=False, inputs=[svg]),
            Job(svg, f"game/img/color/{number}.png"),
            Job(normal, f"main/img_panel/panel_{number}_1.png", inputs=[svg]),
            Job(lit, f"main/img_panel/panel_{number}_2.png", inputs=[svg]),
        ]
    return result
