"""Interface art drawn by code: everything that comes in families (a picture per tool
colour, digits, number words, banners) or that is made of many small random parts
(brush dabs, glitter, confetti). Each job is an SVG text with the .png name it becomes.

The tool pictures follow the palette of config/menu_setting.txt, so a colour changed
there changes its crayon, paint pot and glitter tube too. Random parts use a fixed seed:
the same sources always give the same pictures.
"""
import json
import math
import random
from dataclasses import dataclass
from pathlib import Path

CANVAS_W, CANVAS_H = 720, 800        # the drawing area, in points
DESIGN_W, DESIGN_H = 768, 1366       # the design resolution
ROUND_BUTTON = 108                   # points across a round button: about 9 mm on a phone
FONT = "DejaVu Sans"
# The house-ad banner's keys: the maker's other apps (their schemes are in the promotion code).
BANNER_KEYS = ["kidsfarm", "kidspiano", "kidspuzzle", "kidsabc", "kidsdino"]

# The app's languages (its language table). English is the root's, the fallback of every
# language; the others' own pictures go to res-<code>/, which the app searches first.
LANGUAGES = ["en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "hu", "pt", "ar"]
# The faces made for the scripts DejaVu Sans has no letters for (docs/fonts.md).
SCRIPT_FONTS = {"zh": "WenQuanYi Micro Hei", "ja": "WenQuanYi Micro Hei", "ko": "WenQuanYi Micro Hei",
                "ar": "KacstOne"}
# Arabic letters join: colouring them one by one would cut the word into unjoined letters.
JOINED_SCRIPTS = {"ar"}
# The title on the ribbon: the app's title, shortened where the full one would not fit it.
TITLES = {"en": "Colouring Book", "zh": "涂色画册", "fr": "Coloriages", "it": "Colora!", "de": "Malbuch",
          "es": "Colorear", "nl": "Kleurboek", "ru": "Раскраска", "ko": "색칠 놀이", "ja": "ぬりえ",
          "hu": "Kifestő", "pt": "Colorir", "ar": "كتاب التلوين"}
# The parental gate's words, zero to nine. Japanese and Chinese take the numerals a grown-up
# reads and a young child does not yet; Korean the Sino-Korean words said for digits.
NUMBER_WORDS = {
    "en": ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"],
    "zh": ["零", "一", "二", "三", "四", "五", "六", "七", "八", "九"],
    "fr": ["zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf"],
    "it": ["zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"],
    "de": ["null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"],
    "es": ["cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"],
    "nl": ["nul", "een", "twee", "drie", "vier", "vijf", "zes", "zeven", "acht", "negen"],
    "ru": ["ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"],
    "ko": ["영", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"],
    "ja": ["零", "一", "二", "三", "四", "五", "六", "七", "八", "九"],
    "hu": ["nulla", "egy", "kettő", "három", "négy", "öt", "hat", "hét", "nyolc", "kilenc"],
    "pt": ["zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"],
    "ar": ["صفر", "واحد", "اثنان", "ثلاثة", "أربعة", "خمسة", "ستة", "سبعة", "ثمانية", "تسعة"],
}
# The parental gate's question, to the grown-up, in each language.
GATE_QUESTIONS = {
    "en": "Grown-ups: press these numbers", "zh": "请家长按下这些数字", "fr": "Parents : appuyez sur ces chiffres",
    "it": "Genitori: premete questi numeri", "de": "Eltern: Tippt diese Zahlen", "es": "Adultos: pulsad estos números",
    "nl": "Ouders: tik deze cijfers", "ru": "Взрослым: нажмите эти цифры", "ko": "어른이 이 숫자를 눌러 주세요",
    "ja": "おとなの方：この数字を押してください", "hu": "Felnőtteknek: nyomd meg a számokat",
    "pt": "Adultos: toquem nestes números", "ar": "للكبار: اضغطوا هذه الأرقام",
}
GATE_QUESTION_WIDTH = 460   # points: clear of the close button in the dialog's top corner
# The house-ad banner's words in each language: the apps' names, as a parent would read
# them, and the button's word. Long ones get a smaller font for the whole language.
BANNER_WORDS = {
    "en": (["Kids Farm", "Kids Piano", "Kids Puzzle", "Kids ABC", "Kids Dino"], "PLAY"),
    "zh": (["儿童农场", "儿童钢琴", "儿童拼图", "儿童ABC", "儿童恐龙"], "开始"),
    "fr": (["Ma Ferme", "Mon Piano", "Mon Puzzle", "Mon ABC", "Mes Dinos"], "JOUER"),
    "it": (["Fattoria Bimbi", "Piano Bimbi", "Puzzle Bimbi", "ABC Bimbi", "Dino Bimbi"], "GIOCA"),
    "de": (["Kinder-Bauernhof", "Kinder-Klavier", "Kinder-Puzzle", "Kinder-ABC", "Kinder-Dinos"], "SPIELEN"),
    "es": (["Mi Granja", "Mi Piano", "Mi Puzle", "Mi ABC", "Mis Dinos"], "JUGAR"),
    "nl": (["Kinderboerderij", "Kinderpiano", "Kinderpuzzel", "Kinder-ABC", "Kinderdino's"], "SPELEN"),
    "ru": (["Детская ферма", "Детское пианино", "Детские пазлы", "Детская азбука", "Дино для детей"], "ИГРАТЬ"),
    "ko": (["키즈 농장", "키즈 피아노", "키즈 퍼즐", "키즈 ABC", "키즈 공룡"], "시작"),
    "ja": (["キッズ牧場", "キッズピアノ", "キッズパズル", "キッズABC", "キッズ恐竜"], "あそぶ"),
    "hu": (["Gyerekfarm", "Gyerekzongora", "Gyerekkirakó", "Gyerek ABC", "Gyerekdínó"], "JÁTÉK"),
    "pt": (["Minha Fazenda", "Meu Piano", "Meu Quebra-Cabeça", "Meu ABC", "Meus Dinos"], "JOGAR"),
    "ar": (["مزرعة الأطفال", "بيانو الأطفال", "ألغاز الأطفال", "حروف الأطفال", "ديناصورات الأطفال"], "العب"),
}
# Right-to-left languages: their banner is the mirror of the others' (icon at the right).
RIGHT_TO_LEFT = {"ar"}
# The mark between the gate's words where a language lists with another than ",".
LIST_COMMAS = {"zh": "、", "ja": "、", "ar": "،"}


def language_folder(language):
    return "" if language == "en" else f"res-{language}/"


def font_for(language):
    return SCRIPT_FONTS.get(language, FONT)


def word_width(text, size):
    """A generous width for one line of bold text: the pack has no font metrics at hand, and a
    picture too narrow cuts its word. CJK and Hangul characters are a full em wide, others
    about two thirds of one."""
    return sum(size * (1.05 if ord(ch) >= 0x1100 else 0.63) for ch in text)


@dataclass
class Job:
    svg: Path
    png: str
    text: str
    zoom: float = 1.0
    hd: bool = True


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}"><defs>{defs}</defs>{body}</svg>')


def star_points(cx, cy, outer, inner, count=5, turn=0.0):
    points = []
    for i in range(count * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + turn + i * math.pi / count
        points.append(f"{cx + radius * math.cos(angle):.1f},{cy + radius * math.sin(angle):.1f}")
    return " ".join(points)


def star(cx, cy, outer, fill, stroke="none", width=0, inner_ratio=0.45, turn=0.0, count=5):
    return (f'<polygon points="{star_points(cx, cy, outer, outer * inner_ratio, count, turn)}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round"/>')


def heart(cx, cy, size, fill, stroke="#000", width=5):
    s = size / 100
    return (f'<path transform="translate({cx - 50 * s} {cy - 45 * s}) scale({s})" d="M50 90 C 10 60 0 35 15 18 '
            f'C 30 2 48 10 50 28 C 52 10 70 2 85 18 C 100 35 90 60 50 90 Z" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{width / s:.1f}" stroke-linejoin="round"/>')


def shade(hex_colour, factor):
    """The colour made darker (factor < 1) or lighter (factor > 1, towards white)."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor <= 1:
        r, g, b = (int(c * factor) for c in (r, g, b))
    else:
        t = factor - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return f"#{r:02X}{g:02X}{b:02X}"


def rainbow_gradient(name, vertical=False):
    colours = ["#FF5A5F", "#FF9F1C", "#FFD23F", "#3DBE6B", "#2EA8FF", "#8B5CF6"]
    stops = "".join(f'<stop offset="{i / (len(colours) - 1):.2f}" stop-color="{c}"/>' for i, c in enumerate(colours))
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return f'<linearGradient id="{name}" x1="0" y1="0" x2="{x2}" y2="{y2}">{stops}</linearGradient>'


def label(x, y, text, size, fill="#FFFFFF", stroke="none", width=0, anchor="middle", weight="bold", font=FONT):
    text = text.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<text x="{x}" y="{y}" font-family="{font}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" '
            f'paint-order="stroke" stroke-linejoin="round">{text}</text>')


def round_button(size, colour, icon, ring="#FFFFFF"):
    """A round, raised button with an icon drawn in white."""
    r = size / 2
    return svg(size, size,
               f'<circle cx="{r}" cy="{r + 3}" r="{r - 4}" fill="{shade(colour, 0.7)}"/>'
               f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="{colour}" stroke="{ring}" stroke-width="5"/>'
               f'<ellipse cx="{r}" cy="{r * 0.62}" rx="{r * 0.55}" ry="{r * 0.22}" fill="#FFFFFF" opacity="0.25"/>'
               f'<g transform="translate({r} {r}) scale({size / 100})">{icon}</g>')


ICONS = {
    "next": '<path d="M-24 0 H18 M2 -17 L20 0 L2 17" fill="none" stroke="#FFF" stroke-width="10" stroke-linecap="round" '
            'stroke-linejoin="round"/>',
    "home": '<path d="M-26 4 L0 -22 L26 4 M-18 -2 L-18 24 L18 24 L18 -2" fill="none" stroke="#FFF" stroke-width="9" '
            'stroke-linejoin="round" stroke-linecap="round"/><rect x="-6" y="8" width="12" height="16" fill="#FFF"/>',
    "undo": '<path d="M-18 -6 A 22 22 0 1 1 -8 20" fill="none" stroke="#FFF" stroke-width="9" stroke-linecap="round"/>'
            '<path d="M-32 -12 L-14 -22 L-10 0 Z" fill="#FFF" stroke="#FFF" stroke-width="4" stroke-linejoin="round"/>',
    "save": '<rect x="-24" y="-16" width="48" height="36" rx="7" fill="#FFF"/><rect x="-12" y="-24" width="24" height="10" '
            'rx="3" fill="#FFF"/><circle cx="0" cy="2" r="11" fill="none" stroke="#7A7A7A" stroke-width="6"/>',
    "close": '<path d="M-16 -16 L16 16 M16 -16 L-16 16" stroke="#FFF" stroke-width="11" stroke-linecap="round"/>',
    "up": '<path d="M-20 10 L0 -12 L20 10" fill="none" stroke="#FFF" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>',
    "down": '<path d="M-20 -10 L0 12 L20 -10" fill="none" stroke="#FFF" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>',
    "play": '<path d="M-12 -20 L20 0 L-12 20 Z" fill="#FFF" stroke="#FFF" stroke-width="6" stroke-linejoin="round"/>',
    "gift": '<rect x="-22" y="-8" width="44" height="30" rx="4" fill="#FFF"/><rect x="-26" y="-18" width="52" height="12" rx="3" '
            'fill="#FFF"/><path d="M-2 -18 C -20 -36 -30 -18 -2 -18 C 26 -36 20 -16 2 -18" fill="none" stroke="#FFF" stroke-width="5"/>',
    "apps": "".join(f'<rect x="{-24 + 18 * (i % 3)}" y="{-24 + 18 * (i // 3)}" width="13" height="13" rx="3" fill="#FFF"/>'
                    for i in range(9)),
    "store": '<path d="M-22 -8 L22 -8 L18 22 L-18 22 Z" fill="#FFF"/><path d="M-10 -8 C -10 -28 10 -28 10 -8" fill="none" '
             'stroke="#FFF" stroke-width="6"/>',
    "tick": '<path d="M-22 2 L-6 18 L24 -16" fill="none" stroke="#FFF" stroke-width="12" stroke-linecap="round" '
            'stroke-linejoin="round"/>',
    # A fresh page: a blank sheet with its top right corner folded over, and a sparkle.
    "new_page": '<path d="M-22 -26 H6 L20 -12 V26 H-22 Z" fill="#FFF" stroke="#FFF" stroke-width="4" stroke-linejoin="round"/>'
                '<path d="M6 -26 V-12 H20 Z" fill="#FFD6EA" stroke="#FFF" stroke-width="4" stroke-linejoin="round"/>'
                + star(22, 18, 13, "#FFE66D", "#F29E00", 2.5, inner_ratio=0.4, count=4),
}
# Redo is undo's arrow turned the other way round.
ICONS["redo"] = f'<g transform="scale(-1 1)">{ICONS["undo"]}</g>'


class Art:
    def __init__(self, config: Path, work: Path):
        self.work = work
        self.jobs = []
        self.config_name = config
        self.config = self._read_config(config)

    @staticmethod
    def _read_config(config: Path):
        try:
            return json.loads(config.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            raise ValueError(f"{config}: {error}")

    def add(self, png, text, hd=True):
        self.jobs.append(Job(self.work / (png[:-4] + ".svg"), png, text, hd=hd))

    # -- the canvas's own images -----------------------------------------------------

    def canvas(self):
        rng = random.Random(7)
        grain = "".join(f'<circle cx="{20 + rng.uniform(-17, 17):.1f}" cy="{20 + rng.uniform(-17, 17):.1f}" '
                        f'r="{rng.uniform(0.6, 1.6):.1f}" fill="#000" opacity="{rng.uniform(0.2, 0.5):.2f}"/>'
                        for _ in range(60))
        # Crayon dab: a round soft-edged dab whose waxy grain lets a little paper through.
        self.add("game/img/crayon.png", svg(40, 40,
                 '<mask id="grain"><circle cx="20" cy="20" r="18" fill="url(#soft)"/>' + grain + '</mask>'
                 '<rect width="40" height="40" fill="#FFF" mask="url(#grain)"/>',
                 '<radialGradient id="soft"><stop offset="0.7" stop-color="#FFF"/><stop offset="1" stop-color="#FFF" '
                 'stop-opacity="0"/></radialGradient>'))
        dots = "".join(f'<circle cx="{20 + d * math.cos(a):.1f}" cy="{20 + d * math.sin(a):.1f}" r="{rng.uniform(0.8, 2.2):.1f}" '
                       f'fill="#FFF" opacity="{rng.uniform(0.5, 1):.2f}"/>'
                       for a, d in ((rng.uniform(0, 6.283), 18 * math.sqrt(rng.random())) for _ in range(90)))
        self.add("game/img/spray.png", svg(40, 40, dots))
        self.add("game/img/canvas_draw.png", svg(CANVAS_W, CANVAS_H, f'<rect width="{CANVAS_W}" height="{CANVAS_H}" fill="#FFF"/>'))
        self.add("game/img/canvas_half.png", svg(CANVAS_W // 2, CANVAS_H // 2, ""), hd=False)
        glitters = [t for t in self._menu_tools(2)]
        for index, tool in enumerate(glitters):
            self.add(f"game/img/glitter/{index}.png", self._glitter_pattern(tool["color"], index))
        self.add("game/img/frame.png", self._frame())

    def _glitter_pattern(self, colour, seed):
        rng = random.Random(100 + seed)
        sparkles = []
        for _ in range(900):
            x, y = rng.uniform(0, CANVAS_W), rng.uniform(0, CANVAS_H)
            pick = rng.random()
            if pick < 0.55:
                sparkles.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rng.uniform(1, 3):.1f}" fill="{shade(colour, 1.6)}"/>')
            elif pick < 0.85:
                sparkles.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rng.uniform(1, 3):.1f}" fill="{shade(colour, 0.75)}"/>')
            else:
                sparkles.append(star(x, y, rng.uniform(4, 9), "#FFFFFF", inner_ratio=0.3, turn=rng.uniform(0, 1)))
        return svg(CANVAS_W, CANVAS_H, f'<rect width="{CANVAS_W}" height="{CANVAS_H}" fill="{colour}"/>' + "".join(sparkles))

    def _frame(self):
        # The saved picture's frame: a window of the drawing area's size in its middle, where the
        # picture shows through. The border is thin enough that the frame (764 points) fits the
        # 768-point design width whole, centred on the drawing area.
        border = 22
        w, h = CANVAS_W + 2 * border, CANVAS_H + 2 * border
        x0, y0 = border, border
        corner = 30   # the rainbow line's outer radius
        rng = random.Random(3)
        colours = ["#FF5A5F", "#FF9F1C", "#FFD23F", "#3DBE6B", "#2EA8FF", "#8B5CF6"]
        dots = []
        for i in range(0, 2 * (w + h), 46):
            # The stars run along the middle of the border.
            if i < w:
                x, y = i, border / 2
            elif i < w + h:
                x, y = w - border / 2, i - w
            elif i < 2 * w + h:
                x, y = 2 * w + h - i, h - border / 2
            else:
                x, y = border / 2, 2 * (w + h) - i
            colour = colours[rng.randrange(len(colours))]
            # The rounded corners have no straight border to carry a star.
            if min(x, w - x) < corner and min(y, h - y) < corner:
                continue
            dots.append(star(x, y, 9, colour, inner_ratio=0.5))
        # The cream border follows the rainbow line's rounded corners: nothing square shows outside them.
        outline = (f"M{corner} 0 H{w - corner} A{corner} {corner} 0 0 1 {w} {corner} V{h - corner} "
                   f"A{corner} {corner} 0 0 1 {w - corner} {h} H{corner} A{corner} {corner} 0 0 1 0 {h - corner} "
                   f"V{corner} A{corner} {corner} 0 0 1 {corner} 0 Z")
        return svg(w, h,
                   f'<path fill-rule="evenodd" fill="#FFF7E0" d="{outline} M{x0} {y0} h{CANVAS_W} v{CANVAS_H} h-{CANVAS_W} Z"/>'
                   f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="26" fill="none" stroke="url(#rb)" stroke-width="8"/>'
                   f'<rect x="{x0 - 3}" y="{y0 - 3}" width="{CANVAS_W + 6}" height="{CANVAS_H + 6}" fill="none" '
                   'stroke="#F2C14E" stroke-width="6"/>' + "".join(dots),
                   rainbow_gradient("rb"))

    # -- tool pictures ---------------------------------------------------------------

    def _menu_tools(self, index):
        """The tools of one draw menu, each checked for what its picture is made from."""
        settings = self.config.get("settings", []) if isinstance(self.config, dict) else []
        if not isinstance(settings, list) or index >= len(settings):
            return []
        menu = settings[index]
        tools = list(menu.get("color_list", [])) + list(menu.get("file_list", []))
        image_key = "file" if index == 3 else "brush_normal"
        for number, tool in enumerate(tools):
            colour = tool.get("color", "") if isinstance(tool, dict) else ""
            if (not isinstance(tool, dict) or not isinstance(tool.get(image_key), str) or not isinstance(tool.get("type"), str)
                    or not (isinstance(colour, str) and len(colour) == 7 and colour[0] == "#")):
                raise ValueError(f"{self.config_name}: settings[{index}] tool {number}: needs \"type\", \"{image_key}\" "
                                 "and a \"color\" written #RRGGBB")
        return tools

    def tools(self):
        for index, tool in enumerate(self._menu_tools(0)):
            self.add(tool["brush_normal"], self._crayon(tool["type"], tool["color"]))
        for tool in self._menu_tools(1):
            self.add(tool["brush_normal"], self._paint_pot(tool["type"], tool["color"]))
        for tool in self._menu_tools(2):
            self.add(tool["brush_normal"], self._glitter_tube(tool["color"]))
        self.add("game/img/tools/shadow_normal.png", svg(110, 40, '<ellipse cx="55" cy="20" rx="46" ry="12" fill="#000" opacity="0.18"/>'))
        self.add("game/img/tools/shadow_selected.png", svg(110, 40,
                 '<ellipse cx="55" cy="20" rx="50" ry="15" fill="#FFE66D" opacity="0.9"/>'
                 '<ellipse cx="55" cy="20" rx="36" ry="9" fill="#FFF6C2"/>'))

    def _crayon(self, kind, colour):
        w, h = 60, 170
        if kind == "eraser":
            return svg(80, 130,
                       '<g stroke="#333" stroke-width="4" stroke-linejoin="round">'
                       '<path d="M14 40 L50 16 L72 38 L36 62 Z" fill="#FFB3C7"/>'
                       '<path d="M14 40 L36 62 L36 120 L14 98 Z" fill="#FF8FB1"/>'
                       '<path d="M36 62 L72 38 L72 96 L36 120 Z" fill="#FFC9D9"/>'
                       '<path d="M36 84 L72 60 L72 96 L36 120 Z" fill="#6EC6FF"/>'
                       '<path d="M14 62 L36 84 L36 120 L14 98 Z" fill="#3AA8F0"/></g>')
        body = "url(#rb)" if kind.startswith("magic") else colour
        dark = "#8B5CF6" if kind.startswith("magic") else shade(colour, 0.75)
        sparkle = star(30, 95, 12, "#FFFFFF", "#F2C14E", 2) if kind.startswith("magic") else ""
        return svg(w, h,
                   f'<g stroke="#333" stroke-width="3.5" stroke-linejoin="round">'
                   f'<path d="M16 44 L30 6 L44 44 Z" fill="{shade(colour, 1.35) if not kind.startswith("magic") else "#FFD23F"}"/>'
                   f'<path d="M24 22 L30 6 L36 22 Z" fill="{dark}"/>'
                   f'<rect x="12" y="44" width="36" height="120" rx="6" fill="{body}"/>'
                   f'<rect x="12" y="60" width="36" height="10" fill="{dark}"/>'
                   f'<rect x="12" y="138" width="36" height="10" fill="{dark}"/></g>'
                   f'<rect x="18" y="74" width="6" height="60" rx="3" fill="#FFF" opacity="0.45"/>{sparkle}',
                   rainbow_gradient("rb", vertical=True))

    def _paint_pot(self, kind, colour):
        if kind == "magic_paint":
            paint = "url(#rb)"
        else:
            paint = colour
        extra = ""
        if kind == "eraser_paint":
            extra = ('<circle cx="30" cy="40" r="8" fill="#DDF6FF" stroke="#333" stroke-width="2"/>'
                     '<circle cx="52" cy="30" r="6" fill="#DDF6FF" stroke="#333" stroke-width="2"/>')
        if kind == "magic_paint":
            extra = star(42, 88, 16, "#FFFFFF", "#F2C14E", 2)
        return svg(84, 130,
                   '<g stroke="#333" stroke-width="4" stroke-linejoin="round">'
                   f'<path d="M10 56 Q 42 40 74 56 L 68 118 Q 42 128 16 118 Z" fill="#FFFFFF"/>'
                   f'<path d="M10 56 Q 42 40 74 56 Q 74 74 62 70 Q 58 90 50 72 Q 40 84 34 70 Q 20 80 14 68 Z" fill="{paint}"/>'
                   f'<ellipse cx="42" cy="54" rx="32" ry="10" fill="{paint}"/></g>'
                   '<path d="M22 84 L 24 110" stroke="#E8E8E8" stroke-width="6" stroke-linecap="round"/>' + extra,
                   rainbow_gradient("rb"))

    def _glitter_tube(self, colour):
        rng = random.Random(colour)
        flecks = "".join(f'<circle cx="{rng.uniform(20, 52):.0f}" cy="{rng.uniform(50, 118):.0f}" r="{rng.uniform(1.5, 3):.1f}" '
                         f'fill="#FFF" opacity="{rng.uniform(0.6, 1):.2f}"/>' for _ in range(22))
        return svg(72, 130,
                   '<g stroke="#333" stroke-width="4" stroke-linejoin="round">'
                   f'<rect x="16" y="40" width="40" height="84" rx="14" fill="{colour}"/>'
                   '<rect x="24" y="18" width="24" height="24" rx="5" fill="#FFFFFF"/></g>' + flecks +
                   star(36, 12, 11, "#FFE66D", "#F29E00", 2) + star(58, 30, 6, "#FFFFFF", "#F29E00", 1.5))

    # -- stickers --------------------------------------------------------------------

    def stickers(self):
        line = 'stroke="#333" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'
        face = ('<circle cx="52" cy="58" r="5" fill="#333"/><circle cx="78" cy="58" r="5" fill="#333"/>'
                f'<path d="M52 76 Q 65 88 78 76" fill="none" {line}/>')
        designs = {
            "star": star(65, 68, 56, "#FFD23F", "#333", 5) + face,
            "heart": heart(65, 66, 110, "#FF5A5F") + '<ellipse cx="44" cy="46" rx="10" ry="6" fill="#FFF" opacity="0.6"/>',
            "sun": "".join(f'<path d="M65 65 L{65 + 60 * math.cos(a * math.pi / 6):.0f} {65 + 60 * math.sin(a * math.pi / 6):.0f}" {line}/>'
                           for a in range(12)) + f'<circle cx="65" cy="65" r="38" fill="#FFB347" {line}/>' + face.replace("58", "60"),
            "rainbow": "".join(f'<path d="M{10 + 9 * i} 100 A {55 - 9 * i} {55 - 9 * i} 0 0 1 {120 - 9 * i} 100" fill="none" '
                               f'stroke="{c}" stroke-width="10"/>'
                               for i, c in enumerate(["#FF5A5F", "#FF9F1C", "#FFD23F", "#3DBE6B", "#2EA8FF"]))
                       + f'<path d="M0 104 q 10 -20 26 -8 q 14 -10 22 8 z" fill="#FFF" {line}/>'
                       + f'<path d="M82 104 q 10 -20 26 -8 q 14 -10 22 8 z" fill="#FFF" {line}/>',
            "balloon": f'<path d="M65 96 Q 60 112 70 126" fill="none" {line}/>'
                       f'<ellipse cx="65" cy="52" rx="36" ry="44" fill="#2EA8FF" {line}/>'
                       f'<path d="M58 96 L72 96 L65 88 Z" fill="#2EA8FF" {line}/>'
                       '<ellipse cx="50" cy="36" rx="8" ry="12" fill="#FFF" opacity="0.6"/>',
            "flower": "".join(f'<circle cx="{65 + 32 * math.cos(a * math.pi / 3):.0f}" cy="{65 + 32 * math.sin(a * math.pi / 3):.0f}" '
                              f'r="22" fill="#FF9DE2" {line}/>' for a in range(6))
                      + f'<circle cx="65" cy="65" r="22" fill="#FFD23F" {line}/>',
            "crown": f'<path d="M18 100 L14 40 L42 66 L65 26 L88 66 L116 40 L112 100 Z" fill="#FFD23F" {line}/>'
                     '<circle cx="40" cy="86" r="8" fill="#FF5A5F"/><circle cx="65" cy="84" r="9" fill="#2EA8FF"/>'
                     '<circle cx="90" cy="86" r="8" fill="#3DBE6B"/>',
            "cat": f'<path d="M26 50 L30 14 L56 34 Z" fill="#FFB347" {line}/><path d="M104 50 L100 14 L74 34 Z" fill="#FFB347" {line}/>'
                   f'<circle cx="65" cy="68" r="46" fill="#FFB347" {line}/>' + face.replace("76 Q 65 88 78 76", "78 Q 65 90 78 78")
                   + f'<path d="M30 74 L8 70 M30 84 L10 90 M100 74 L122 70 M100 84 L120 90" {line}/>',
            "fish": f'<path d="M96 65 L126 40 L126 90 Z" fill="#FF9F1C" {line}/>'
                    f'<ellipse cx="60" cy="65" rx="50" ry="34" fill="#2EA8FF" {line}/>'
                    '<circle cx="36" cy="58" r="6" fill="#333"/>'
                    f'<path d="M62 40 Q 74 65 62 90" fill="none" {line}/>',
            "car": f'<path d="M10 92 L10 66 L34 62 L50 36 L90 36 L106 62 L122 68 L122 92 Z" fill="#FF5A5F" {line}/>'
                   f'<path d="M54 60 L60 44 L80 44 L92 60 Z" fill="#9BE7FF" {line}/>'
                   f'<circle cx="38" cy="94" r="14" fill="#555" {line}/><circle cx="96" cy="94" r="14" fill="#555" {line}/>',
            "ice_cream": f'<path d="M40 62 L65 124 L90 62 Z" fill="#F2C14E" {line}/>'
                         f'<circle cx="65" cy="48" r="30" fill="#FF9DE2" {line}/>'
                         '<circle cx="56" cy="40" r="4" fill="#FF5A5F"/><circle cx="74" cy="50" r="4" fill="#3DBE6B"/>'
                         '<circle cx="62" cy="58" r="4" fill="#2EA8FF"/>',
            "moon": f'<path d="M86 18 A 50 50 0 1 0 112 92 A 40 40 0 1 1 86 18 Z" fill="#FFE66D" {line}/>'
                    + star(100, 40, 12, "#FFD23F", "#333", 3),
        }
        for tool in self._menu_tools(3):
            name = Path(tool["file"]).stem.replace("sticker_", "")
            if name not in designs:
                raise ValueError(f"{self.config_name}: sticker \"{tool['file']}\" has no design in ui_art.py")
            self.add(tool["file"], svg(130, 130, designs[name]))

    # -- backgrounds -------------------------------------------------------------------

    def backgrounds(self):
        rng = random.Random(11)
        dots = "".join(f'<circle cx="{rng.uniform(0, DESIGN_W):.0f}" cy="{rng.uniform(0, DESIGN_H):.0f}" r="{rng.uniform(6, 16):.0f}" '
                       f'fill="#FFFFFF" opacity="0.5"/>' for _ in range(70))
        self.add("game/img/main_bg.png", svg(DESIGN_W, DESIGN_H,
                 f'<rect width="{DESIGN_W}" height="{DESIGN_H}" fill="url(#sky)"/>' + dots,
                 '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9EDBFF"/>'
                 '<stop offset="1" stop-color="#FFF1C9"/></linearGradient>'))
        grass = ('<path d="M0 30 Q 96 0 192 24 T 384 22 T 576 20 T 768 26 L768 136 L0 136 Z" fill="#8EDB6B"/>'
                 '<path d="M0 56 Q 120 34 240 52 T 480 50 T 768 54 L768 136 L0 136 Z" fill="#6CC653"/>')
        flowers = "".join(f'<circle cx="{x}" cy="{y}" r="7" fill="{c}"/><circle cx="{x}" cy="{y}" r="3" fill="#FFF"/>'
                          for x, y, c in ((60, 80, "#FF5A5F"), (210, 96, "#FFD23F"), (380, 84, "#FF9DE2"),
                                          (530, 100, "#FFFFFF"), (690, 86, "#FFB347")))
        self.add("game/img/game_bg_bottom.png", svg(DESIGN_W, 136, grass + flowers))
        # The ending's bottom strip stands a tenth of the screen up; its ground goes on below it
        # to the screen's edge in the grass's darker green.
        self.add("game/img/share/share_ground.png", svg(DESIGN_W, 300, f'<rect width="{DESIGN_W}" height="300" fill="#6CC653"/>'))
        self.add("main/img_ui/main_bg_bottom.png", svg(DESIGN_W, 136,
                 '<path d="M0 20 Q 192 0 384 18 T 768 16 L768 136 L0 136 Z" fill="#FFB3D1"/>'
                 '<path d="M0 40 Q 192 24 384 40 T 768 38 L768 136 L0 136 Z" fill="#FF8FB8"/>'))
        rays = "".join(f'<path d="M384 520 L{384 + 1400 * math.cos(a * math.pi / 12):.0f} {520 + 1400 * math.sin(a * math.pi / 12):.0f} '
                       f'L{384 + 1400 * math.cos((a + 0.5) * math.pi / 12):.0f} {520 + 1400 * math.sin((a + 0.5) * math.pi / 12):.0f} Z" '
                       'fill="#FFFFFF" opacity="0.28"/>' for a in range(24))
        confetti = "".join(f'<rect x="{rng.uniform(0, DESIGN_W):.0f}" y="{rng.uniform(0, DESIGN_H):.0f}" width="14" height="7" rx="2" '
                           f'fill="{rng.choice(["#FF5A5F", "#FFD23F", "#3DBE6B", "#2EA8FF", "#8B5CF6", "#FF9F1C"])}" '
                           f'transform="rotate({rng.uniform(0, 180):.0f} {0} {0})"/>' for _ in range(0))
        bits = "".join(star(rng.uniform(0, DESIGN_W), rng.uniform(0, DESIGN_H), rng.uniform(8, 18),
                            rng.choice(["#FF5A5F", "#FFD23F", "#3DBE6B", "#2EA8FF", "#8B5CF6", "#FFFFFF"]), turn=rng.uniform(0, 1))
                       for _ in range(45))
        self.add("game/img/share_bg.png", svg(DESIGN_W, DESIGN_H,
                 f'<rect width="{DESIGN_W}" height="{DESIGN_H}" fill="url(#warm)"/>{rays}{confetti}{bits}',
                 '<radialGradient id="warm" cx="0.5" cy="0.38" r="0.8"><stop offset="0" stop-color="#FFF6B8"/>'
                 '<stop offset="1" stop-color="#FFB86B"/></radialGradient>'))
        # The picture menu: a sky header, a tiled pastel pattern under the rows, a bounce image.
        clouds = "".join(f'<path transform="translate({x} {y}) scale({s})" d="M0 40 q 10 -30 40 -20 q 20 -30 50 -5 q 35 -5 30 25 z" '
                         'fill="#FFFFFF"/>' for x, y, s in ((40, 60, 1.2), (560, 40, 1.0), (330, 150, 0.8)))
        self.add("main/img_ui/main_bg_top.png", svg(DESIGN_W, 300,
                 f'<rect width="{DESIGN_W}" height="300" fill="url(#top)"/>{clouds}',
                 '<linearGradient id="top" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7FD3FF"/>'
                 '<stop offset="1" stop-color="#FFF3C4"/></linearGradient>'))
        pattern = "".join(f'<circle cx="{x}" cy="{y}" r="10" fill="{c}" opacity="0.35"/>'
                          for i, (x, y) in enumerate((x, y) for y in (38, 113) for x in range(48, DESIGN_W, 96))
                          for c in [["#FF9DE2", "#9BE7FF", "#FFE66D", "#B5E37A"][i % 4]])
        self.add("main/img_ui/main_bg_pattern.png", svg(DESIGN_W, 151, f'<rect width="{DESIGN_W}" height="151" fill="#FFF3C4"/>{pattern}'))
        self.add("main/img_ui/main_bounce_bottom.png", svg(DESIGN_W, 200,
                 '<rect width="768" height="200" fill="#FFF3C4"/>' + "".join(
                     f'<path transform="translate({x} 70) scale(0.6)" d="M0 40 q 10 -30 40 -20 q 20 -30 50 -5 q 35 -5 30 25 z" fill="#FFFFFF"/>'
                     for x in (80, 330, 580))))
        self.add("main/img_ui/particle_star.png", svg(32, 32, star(16, 16, 15, "#FFFFFF", inner_ratio=0.42)))
        self.add("main/img_ui/particle_dot.png", svg(32, 32, '<circle cx="16" cy="16" r="14" fill="url(#g)"/>',
                 '<radialGradient id="g"><stop offset="0" stop-color="#FFF"/><stop offset="1" stop-color="#FFF" stop-opacity="0"/></radialGradient>'))

    # -- the picture menu's panels -----------------------------------------------------

    @staticmethod
    def _panel_card(colour):
        """The card a menu panel's picture lies on: a rounded face over its darker edge, a dot in each corner."""
        return svg(326, 360,
                   f'<rect x="4" y="8" width="318" height="348" rx="34" fill="{shade(colour, 0.8)}"/>'
                   f'<rect x="4" y="4" width="318" height="346" rx="34" fill="{colour}"/>'
                   + "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="#FFFFFF" opacity="0.6"/>'
                             for x, y in ((22, 22), (304, 22), (22, 332), (304, 332))))

    def panels(self):
        colours = ["#FFB3D1", "#9BE7FF", "#FFE66D", "#B5E37A"]
        for i, colour in enumerate(colours, start=1):
            self.add(f"main/img_panel/panel_bg_{i}.png", self._panel_card(colour))
        # The banner panels lie on cards too, so that the grid reads as one set of cards; each
        # card is a paler tone of its banner's colour, the gift's pink and the apps' violet.
        self.add("main/img_panel/panel_bg_free.png", self._panel_card("#FFC7EC"))
        self.add("main/img_panel/panel_bg_more.png", self._panel_card("#C9B3FB"))
        self.add("main/img_panel/panel_paper.png", svg(300, 334,
                 '<rect x="8" y="10" width="284" height="318" rx="28" fill="#000" opacity="0.12"/>'
                 '<rect x="6" y="6" width="288" height="320" rx="28" fill="#FFFFFF" stroke="#E0D6C8" stroke-width="3"/>'
                 '<g transform="translate(150 170) rotate(-35)"><rect x="-14" y="-70" width="28" height="110" rx="5" fill="url(#rb)" '
                 'stroke="#333" stroke-width="4"/><path d="M-14 40 L0 72 L14 40 Z" fill="#FFD23F" stroke="#333" stroke-width="4" '
                 'stroke-linejoin="round"/></g>' + star(70, 80, 16, "#FFE66D", "#F29E00", 2) + star(230, 250, 12, "#FF9DE2", "#E0609A", 2),
                 rainbow_gradient("rb", vertical=True)))
        # Fallback pictures of the two banner panels (the configuration normally names its own).
        self.add("main/img_panel/banner_free.png", svg(300, 334,
                 '<rect x="6" y="6" width="288" height="320" rx="28" fill="url(#rb)"/>'
                 '<g transform="translate(150 150) scale(1.6)">' + ICONS["gift"] + '</g>'
                 + label(150, 270, "FREE", 48, "#FFFFFF", "#C0306A", 8),
                 rainbow_gradient("rb", vertical=True)))
        self.add("main/img_panel/banner_more.png", svg(300, 334,
                 '<rect x="6" y="6" width="288" height="320" rx="28" fill="#8B5CF6"/>'
                 '<g transform="translate(150 150) scale(1.8)">' + ICONS["apps"] + '</g>'
                 + label(150, 270, "MORE", 48, "#FFFFFF", "#4B2A9E", 8)))
        self.add("main/img_ui/banner_bubble.png", svg(220, 80,
                 '<path d="M20 6 H200 Q214 6 214 20 V52 Q214 66 200 66 H70 L50 78 L54 66 H20 Q6 66 6 52 V20 Q6 6 20 6 Z" '
                 'fill="#FFFFFF" stroke="#FC59B1" stroke-width="4"/>'))

    # -- buttons -------------------------------------------------------------------------

    def buttons(self):
        size = ROUND_BUTTON
        for name, colour, icon in (("btn_home", "#FF9F1C", "home"), ("btn_undo", "#2EA8FF", "undo"),
                                   ("btn_redo", "#8B5CF6", "redo"), ("btn_new_page", "#FF6FB5", "new_page"),
                                   ("btn_save", "#3DBE6B", "save"), ("btn_close", "#FF5A5F", "close"),
                                   ("btn_tool_open", "#8B5CF6", "up"), ("btn_tool_close", "#8B5CF6", "down"),
                                   ("btn_moreapps", "#FF5A5F", "apps"), ("btn_next_picture", "#FF6FB5", "next")):
            self.add(f"main/img_ui/btn/{name}.png", round_button(size, colour, ICONS[icon]))
            self.add(f"main/img_ui/btn/{name}_down.png", round_button(size, shade(colour, 0.8), ICONS[icon]))
        # With nothing to redo the button is greyed: a flat grey face, its arrow faded.
        self.add("main/img_ui/btn/btn_redo_disabled.png", round_button(size, "#BDBDBD", f'<g opacity="0.6">{ICONS["redo"]}</g>',
                                                                      "#EEEEEE"))
        self.add("main/img_ui/kept_work_frame.png", self._kept_work_frame())
        for number, colour in ((1, "#FFB347"), (2, "#2EA8FF")):
            self.add(f"main/img_ui/jump/pobojump_app_{number}.png", round_button(size, colour, ICONS["play"], "#FFE66D"))
            self.add(f"main/img_ui/jump/pobojump_store_{number}.png", round_button(size, colour, ICONS["store"], "#FFE66D"))
        self.add("main/img_ui/sp_moreapps.png", svg(120, 40, '<rect x="2" y="2" width="116" height="36" rx="18" fill="#FF5A5F"/>'
                                                    + label(60, 28, "MORE", 22)))
        # Tabs of the tool panel: normal and selected, with the tab's tool drawn on it.
        for name, colour in (("crayon", "#FF5A5F"), ("paint", "#2EA8FF"), ("glitter", "#FFB347"), ("sticker", "#3DBE6B")):
            icon = {"crayon": '<g transform="rotate(35)"><rect x="-9" y="-28" width="18" height="44" rx="3" fill="#FFF"/>'
                              '<path d="M-9 16 L0 32 L9 16 Z" fill="#FFF"/></g>',
                    "paint": '<path d="M-20 -8 Q 0 -18 20 -8 L 16 24 Q 0 30 -16 24 Z" fill="#FFF"/>',
                    "glitter": star(0, 0, 26, "#FFF", inner_ratio=0.42),
                    "sticker": heart(0, 2, 56, "#FFF", "#FFF", 1)}[name]
            for state, fill, lift in (("n", shade(colour, 1.35), 10), ("s", colour, 0)):
                self.add(f"game/img/tab/tab_{name}_{state}.png", svg(150, 90,
                         f'<path d="M10 90 L10 {34 + lift} Q10 {14 + lift} 30 {14 + lift} H120 Q140 {14 + lift} 140 {34 + lift} V90 Z" '
                         f'fill="{fill}" stroke="#FFFFFF" stroke-width="5"/>'
                         f'<g transform="translate(75 {56 + lift / 2})">{icon}</g>'))
        self.add("game/img/ui/menu_tools_bg.png", svg(DESIGN_W, 180,
                 '<rect x="0" y="0" width="768" height="180" rx="0" fill="#FFF8E7"/>'
                 '<rect x="0" y="0" width="768" height="8" fill="#F2C14E"/>'))
        self.add("game/img/ui/menu_bottom_bg.png", svg(DESIGN_W, 24, '<rect width="768" height="24" fill="#F2C14E"/>'))
        self.add("game/img/ui/top_bar_bg.png", svg(DESIGN_W, 120,
                 '<rect width="768" height="112" fill="#FFFFFF" opacity="0.65"/><rect y="108" width="768" height="6" fill="#F2C14E"/>'))
        # One round button a network, its letter in the network's colour; KakaoStory's yellow
        # takes a dark brown letter, as white on it would hardly show.
        for name, colour, mark, ink in (("fb", "#3B5998", "f", "#FFFFFF"), ("tw", "#1DA1F2", "t", "#FFFFFF"),
                                        ("ig", "#C13584", "ig", "#FFFFFF"), ("ks", "#FFCD00", "K", "#4A2C12"),
                                        ("sw", "#E6162D", "W", "#FFFFFF")):
            self.add(f"game/img/share/btn_share_{name}.png", svg(130, 130,
                     f'<circle cx="65" cy="68" r="58" fill="{shade(colour, 0.7)}"/><circle cx="65" cy="64" r="58" fill="{colour}" '
                     f'stroke="#FFFFFF" stroke-width="6"/>' + label(65, 84, mark, 56, ink)))
        self.add("game/img/share/share_menu_bg.png", svg(DESIGN_W, 170,
                 '<rect x="20" y="10" width="728" height="150" rx="40" fill="#FFFFFF" opacity="0.8"/>'))

    # The picture menu's mark for a page with kept work: a frame whose window (80 x 86, the
    # thumbnail of the child's colouring) is the image's centre, so frame and thumbnail share
    # one position; a pencil badge sits on its top right corner.
    KEPT_WINDOW = (80, 86)
    KEPT_BORDER = 6
    KEPT_MARGIN = 14

    def _kept_work_frame(self):
        (ww, wh), b, m = self.KEPT_WINDOW, self.KEPT_BORDER, self.KEPT_MARGIN
        fw, fh = ww + 2 * b, wh + 2 * b
        w, h = fw + 2 * m, fh + 2 * m
        x, y = m + b, m + b                      # the window's top left corner
        pencil = ('<g transform="rotate(45)" stroke="#333" stroke-width="1.6" stroke-linejoin="round">'
                  '<rect x="-4.5" y="-12" width="9" height="15" fill="#FFD23F"/>'
                  '<rect x="-4.5" y="-16" width="9" height="4.5" rx="1.5" fill="#FF8FB1"/>'
                  '<path d="M-4.5 3 L0 12 L4.5 3 Z" fill="#F5D0A0"/>'
                  '<path d="M-1.6 9 L0 12 L1.6 9 Z" fill="#333"/></g>')
        bx, by = m + fw - 5, m + 5
        # The frame's face and its shadow leave the window clear: the thumbnail shows through.
        face = (f'M{m + 10} {m} H{m + fw - 10} Q{m + fw} {m} {m + fw} {m + 10} V{m + fh - 10} Q{m + fw} {m + fh} '
                f'{m + fw - 10} {m + fh} H{m + 10} Q{m} {m + fh} {m} {m + fh - 10} V{m + 10} Q{m} {m} {m + 10} {m} Z '
                f'M{x} {y} h{ww} v{wh} h-{ww} Z')
        return svg(w, h,
                   f'<path fill-rule="evenodd" fill="#000" opacity="0.18" transform="translate(1 3)" d="{face}"/>'
                   f'<path fill-rule="evenodd" fill="#FFFFFF" d="{face}"/>'
                   f'<rect x="{m + 1}" y="{m + 1}" width="{fw - 2}" height="{fh - 2}" rx="9" fill="none" stroke="url(#rb)" '
                   'stroke-width="2.5"/>'
                   f'<rect x="{x - 0.75}" y="{y - 0.75}" width="{ww + 1.5}" height="{wh + 1.5}" fill="none" stroke="#E0D6C8" '
                   'stroke-width="1.5"/>'
                   f'<circle cx="{bx}" cy="{by + 1.5}" r="15" fill="#000" opacity="0.18"/>'
                   f'<circle cx="{bx}" cy="{by}" r="15" fill="#FFFFFF" stroke="#8B5CF6" stroke-width="3"/>'
                   f'<g transform="translate({bx} {by})">{pencil}</g>',
                   rainbow_gradient("rb"))

    # -- the canvas's new-page question: the child's page turning into a blank one ------

    def new_page(self):
        folder = "game/img/new_page"
        self.add(f"{folder}/new_page_bg.png", svg(600, 520,
                 '<rect x="6" y="14" width="588" height="500" rx="48" fill="#000" opacity="0.15"/>'
                 '<rect x="6" y="6" width="588" height="500" rx="48" fill="#FFFFFF" stroke="#FF6FB5" stroke-width="10"/>'))
        # The coloured page: a sun, a house and grass, as a child's colouring looks.
        line = 'stroke="#333" stroke-width="3.5" stroke-linejoin="round"'
        coloured = ('<rect x="0" y="0" width="150" height="180" rx="12" fill="#9EDBFF" stroke="#333" stroke-width="4"/>'
                    f'<path d="M2 130 Q 75 112 148 130 V168 Q148 178 138 178 H12 Q2 178 2 168 Z" fill="#8EDB6B" {line}/>'
                    f'<circle cx="118" cy="38" r="18" fill="#FFD23F" {line}/>'
                    f'<rect x="34" y="84" width="56" height="52" fill="#FF9F1C" {line}/>'
                    f'<path d="M26 86 L62 52 L98 86 Z" fill="#FF5A5F" {line}/>'
                    f'<rect x="54" y="106" width="16" height="30" fill="#8B5CF6" {line}/>'
                    + heart(120, 150, 22, "#FF6FB5", "#333", 3))
        blank = ('<path d="M0 0 H118 L150 32 V180 H0 Z" fill="#FFFFFF" stroke="#333" stroke-width="4" stroke-linejoin="round"/>'
                 '<path d="M118 0 V32 H150 Z" fill="#FFD6EA" stroke="#333" stroke-width="4" stroke-linejoin="round"/>')
        sparkles = "".join(star(x, y, r, "#FFE66D", "#F29E00", 2, inner_ratio=0.4, count=4)
                           for x, y, r in ((456, 36, 17), (306, 202, 12), (452, 214, 10)))
        arrow = ('<path d="M196 100 H250 V76 L290 115 L250 154 V130 H196 Z" fill="#FFB347" stroke="#FFFFFF" stroke-width="6" '
                 'stroke-linejoin="round" paint-order="stroke"/>'
                 '<path d="M196 100 H250 V76 L290 115 L250 154 V130 H196 Z" fill="none" stroke="#E08A00" stroke-width="3" '
                 'stroke-linejoin="round"/>')
        self.add(f"{folder}/new_page_picture.png", svg(480, 230,
                 f'<g transform="translate(22 26) rotate(-5 75 90)">{coloured}</g>{arrow}'
                 f'<g transform="translate(310 25)">{blank}</g>{sparkles}'))
        for name, colour, icon in (("btn_yes", "#3DBE6B", "tick"), ("btn_no", "#FF5A5F", "close")):
            self.add(f"{folder}/{name}.png", round_button(150, colour, ICONS[icon]))
            self.add(f"{folder}/{name}_down.png", round_button(150, shade(colour, 0.8), ICONS[icon]))

    # -- the parental gate -------------------------------------------------------------

    def kidslock(self):
        for prefix in ("kidslock", "reskansomoreapps/kidslock"):
            for language in LANGUAGES:
                self._kidslock_words(language_folder(language) + prefix, language)
            for digit in range(10):
                self.add(f"{prefix}/kidslock_num_{digit}.png", svg(64, 72,
                         '<rect x="2" y="2" width="60" height="68" rx="12" fill="#FFF3C4" stroke="#F2C14E" stroke-width="4"/>'
                         + label(32, 52, str(digit), 44, "#5B3A8C")))
                self.add(f"{prefix}/kidslock_btn_{digit}.png", svg(96, 96,
                         '<circle cx="48" cy="51" r="44" fill="#6A3FC4"/><circle cx="48" cy="47" r="44" fill="#8B5CF6" '
                         'stroke="#FFFFFF" stroke-width="4"/>' + label(48, 64, str(digit), 48, "#FFFFFF")))
            self.add(f"{prefix}/kidslock_slot.png", svg(64, 72,
                     '<rect x="2" y="2" width="60" height="68" rx="12" fill="#FFFFFF" stroke="#D9CFF5" stroke-width="4" '
                     'stroke-dasharray="8 6"/>'))
            self.add(f"{prefix}/kidslock_bg.png", svg(620, 560,
                     '<rect x="6" y="12" width="608" height="542" rx="44" fill="#000" opacity="0.15"/>'
                     '<rect x="6" y="6" width="608" height="540" rx="44" fill="#FFFFFF" stroke="#8B5CF6" stroke-width="8"/>'))
            self.add(f"{prefix}/kidslock_close.png", round_button(80, "#FF5A5F", ICONS["close"]))

    def _kidslock_words(self, folder, language):
        """The words the grown-up reads, and the mark between them, in the language's own words:
        the gate names them without a language, so the language's folder answers first."""
        font = font_for(language)
        question = GATE_QUESTIONS[language]
        size = min(30, 30 * GATE_QUESTION_WIDTH / word_width(question, 30))
        self.add(f"{folder}/kidslock_question.png", svg(GATE_QUESTION_WIDTH, 48,
                 label(GATE_QUESTION_WIDTH / 2, 34, question, round(size, 1), "#5B3A8C", font=font)))
        for digit, word in enumerate(NUMBER_WORDS[language]):
            width = round(word_width(word, 38)) + 20
            self.add(f"{folder}/kidslock_wordnum_{digit}.png",
                     svg(width, 56, label(width / 2, 42, word, 38, "#5B3A8C", font=font)))
        comma = LIST_COMMAS.get(language, ",")
        if comma == ",":
            self.add(f"{folder}/kidslock_wordnum_comma.png", svg(16, 24, label(8, 20, ",", 36, "#5B3A8C")))
        else:
            # These marks sit at the start of a full-width cell: drawn from its left edge, they fit the same picture.
            self.add(f"{folder}/kidslock_wordnum_comma.png",
                     svg(16, 24, label(0, 20, comma, 36, "#5B3A8C", anchor="start", font=font)))

    # -- the house-ad banners and the more-apps screen -----------------------------------

    def banners(self):
        pictures = {"kidsfarm": ("#8EDB6B", "Kids Farm", heart(0, 0, 60, "#FF5A5F")),
                    "kidspiano": ("#8B5CF6", "Kids Piano", star(0, 0, 30, "#FFE66D", "#333", 3)),
                    "kidspuzzle": ("#2EA8FF", "Kids Puzzle", '<rect x="-24" y="-24" width="48" height="48" rx="8" fill="#FFD23F" stroke="#333" stroke-width="4"/>'),
                    "kidsabc": ("#FF9F1C", "Kids ABC", label(0, 18, "ABC", 40, "#FFFFFF", "#333", 4)),
                    "kidsdino": ("#3DBE6B", "Kids Dino", '<ellipse cx="0" cy="0" rx="30" ry="22" fill="#B5E37A" stroke="#333" stroke-width="4"/>')}
        for language in LANGUAGES:
            for width, height in ((640, 100), (936, 120)):
                self._banner_strips(language, width, height, pictures)
        # Each picture is drawn at the size the page shows it (masks and panels at half scale,
        # the strip's band stretched, its end caps as they are), so nothing is cut or distorted.
        ui = {
            "mask_icon": svg(214, 214, '<rect x="2" y="2" width="210" height="210" rx="48" fill="#FFFFFF"/>'),
            "mask_banner": svg(916, 446, '<rect x="0" y="0" width="916" height="446" rx="48" fill="#FFFFFF"/>'),
            "btn_home": round_button(100, "#FF9F1C", ICONS["home"]),
            "btn_top_go": svg(200, 70, '<rect x="3" y="3" width="194" height="64" rx="32" fill="#3DBE6B" stroke="#FFF" stroke-width="4"/>'
                              + label(100, 46, "GO", 34)),
            "btn_go": svg(140, 60, '<rect x="3" y="3" width="134" height="54" rx="27" fill="#2EA8FF" stroke="#FFF" stroke-width="4"/>'
                          + label(70, 41, "GO", 28)),
            "bottom": svg(DESIGN_W, 120, '<rect width="768" height="120" fill="#8B5CF6"/><rect width="768" height="8" fill="#FFE66D"/>'),
            "all_icon_bg": svg(64, 136, '<rect width="64" height="136" fill="#FFF3C4"/>'
                               '<rect width="64" height="6" fill="#F2C14E"/><rect y="130" width="64" height="6" fill="#F2C14E"/>'),
            "all_icon_bg_2": svg(24, 136, '<path d="M24 0 H16 Q0 0 0 16 V120 Q0 136 16 136 H24 Z" fill="#F2C14E"/>'),
            "all_icon_bg_3": svg(24, 136, '<path d="M0 0 H8 Q24 0 24 16 V120 Q24 136 8 136 H0 Z" fill="#F2C14E"/>'),
            "fallback_icon": svg(150, 150, '<rect width="150" height="150" rx="34" fill="#9BE7FF"/>' + star(75, 75, 50, "#FFFFFF")),
        }
        for name, text in ui.items():
            self.add(f"reskansomoreapps/ui/{name}.png", text)
        # The shipped catalogue's pictures of each app: icon, banner, top banner and name.
        for key in BANNER_KEYS:
            colour, title, icon = pictures[key]
            folder = f"reskansomoreapps/apps/{key}"
            self.add(f"{folder}_icon.png", svg(150, 150,
                     f'<rect width="150" height="150" rx="34" fill="{colour}"/>'
                     f'<g transform="translate(75 75) scale(1.6)">{icon}</g>'))
            # The panel's banner is shown at 458 x 223, the top banner at 1664 x 250 with its
            # middle 1024 always on the screen: the picture and the name stay inside that.
            self.add(f"{folder}_banner.png", svg(916, 446,
                     f'<rect width="916" height="446" fill="{colour}"/><circle cx="760" cy="60" r="220" fill="#FFFFFF" opacity="0.2"/>'
                     f'<g transform="translate(200 223) scale(3.4)">{icon}</g>'
                     + label(395, 248, title, 72, "#FFFFFF", shade(colour, 0.6), 10, "start")))
            self.add(f"{folder}_topbanner.png", svg(1664, 250,
                     f'<rect width="1664" height="250" fill="{shade(colour, 1.25)}"/>'
                     f'<circle cx="240" cy="40" r="150" fill="#FFFFFF" opacity="0.18"/>'
                     f'<circle cx="1460" cy="220" r="170" fill="#FFFFFF" opacity="0.18"/>'
                     f'<g transform="translate(520 125) scale(2.8)">{icon}</g>'
                     + label(660, 150, title, 72, "#FFFFFF", shade(colour, 0.6), 8, "start")))
            self.add(f"{folder}_text.png", svg(400, 60, label(200, 44, title, 40, shade(colour, 0.6))))
        # Apps shown only in the icon strip, so that its slots are full across the screen.
        strip_only = {"kidszoo": ("#FFB347", '<circle cx="0" cy="0" r="26" fill="#FFE0A3" stroke="#333" stroke-width="4"/>'
                                             '<circle cx="-9" cy="-4" r="4" fill="#333"/><circle cx="9" cy="-4" r="4" fill="#333"/>'
                                             '<path d="M-8 10 Q 0 16 8 10" fill="none" stroke="#333" stroke-width="4"/>'),
                      "kidsmusic": ("#FF5A5F", '<path d="M-6 18 V-22 L18 -28 V10" fill="none" stroke="#FFF" stroke-width="7"/>'
                                               '<circle cx="-14" cy="18" r="10" fill="#FFF"/><circle cx="10" cy="12" r="10" fill="#FFF"/>'),
                      "kidscars": ("#2EA8FF", '<rect x="-28" y="-8" width="56" height="20" rx="6" fill="#FF5A5F" stroke="#333" stroke-width="4"/>'
                                              '<path d="M-16 -8 L-10 -22 L10 -22 L16 -8" fill="#FF5A5F" stroke="#333" stroke-width="4"/>'
                                              '<circle cx="-14" cy="14" r="7" fill="#333"/><circle cx="14" cy="14" r="7" fill="#333"/>'),
                      "kidsocean": ("#1FC7C1", '<path d="M-26 0 Q -6 -22 16 0 Q -6 22 -26 0 Z" fill="#FFD23F" stroke="#333" stroke-width="4"/>'
                                               '<path d="M16 0 L30 -12 L30 12 Z" fill="#FFD23F" stroke="#333" stroke-width="4"/>'
                                               '<circle cx="-12" cy="-3" r="3" fill="#333"/>')}
        for key, (colour, icon) in strip_only.items():
            self.add(f"reskansomoreapps/apps/{key}_icon.png", svg(150, 150,
                     f'<rect width="150" height="150" rx="34" fill="{colour}"/>'
                     f'<g transform="translate(75 75) scale(1.6)">{icon}</g>'))
        # The content server's downloadable pictures (the list configuration names them). The popup's
        # button says what it does by its picture: one file serves every language.
        self.add("server/banner_item_1.png", svg(300, 334,
                 '<rect x="6" y="6" width="288" height="320" rx="28" fill="#FF9DE2"/>'
                 + "".join(star(x, y, r, "#FFFFFF", turn=0.2) for x, y, r in ((60, 60, 20), (240, 90, 14), (80, 250, 12)))
                 + '<g transform="translate(150 160) scale(2)">' + ICONS["gift"] + '</g>', ), hd=False)
        self.add("server/jump_popup_2.png", svg(600, 700,
                 '<rect x="6" y="6" width="588" height="688" rx="48" fill="#FFFFFF" stroke="#8B5CF6" stroke-width="10"/>'
                 '<g transform="translate(300 300) scale(4)">' + pictures["kidspiano"][2] + '</g>'
                 + label(300, 520, "Kids Piano", 56, "#8B5CF6")), hd=False)
        self.add("server/jump_download_2.png", svg(320, 100,
                 '<rect x="4" y="4" width="312" height="92" rx="46" fill="#3DBE6B" stroke="#FFF" stroke-width="5"/>'
                 '<g transform="translate(160 50) scale(0.9)">' + ICONS["down"] + '</g>'), hd=False)
        self.add("main/img_ui/jump/main_jump_popup_bg_1.png", svg(600, 700,
                 '<rect x="6" y="6" width="588" height="688" rx="48" fill="#FFFFFF" stroke="#FFB347" stroke-width="10"/>'
                 '<g transform="translate(300 280) scale(3)">' + ICONS["play"].replace("#FFF", "#FFB347") + '</g>'))
        self.add("main/img_ui/moew/main_moew_popup_bg.png", svg(600, 700,
                 '<rect x="6" y="6" width="588" height="688" rx="48" fill="#FFFFFF" stroke="#8B5CF6" stroke-width="10"/>'
                 '<g transform="translate(300 280) scale(3)">' + ICONS["apps"].replace("#FFF", "#8B5CF6") + '</g>'))
        for name, colour in (("main/img_ui/jump/main_jump_download_btn.png", "#FFB347"),
                             ("main/img_ui/more/main_more_download_btn.png", "#8B5CF6")):
            self.add(name, svg(320, 100, f'<rect x="4" y="4" width="312" height="92" rx="46" fill="{colour}" stroke="#FFF" stroke-width="5"/>'
                               '<g transform="translate(160 50) scale(0.9)">' + ICONS["down"] + '</g>'))

    def _banner_strips(self, language, width, height, pictures):
        """The language's banner at one size: icon, app name and button, mirrored for a
        right-to-left language. The banner is named without a language, so the language's
        folder answers first; the name's size is one per language, the largest at which its
        longest name still fits between the icon and the button."""
        names, play = BANNER_WORDS[language]
        font = font_for(language)
        room = width - height * 1.9 - height * 1.2 - height * 0.15
        # Joined Arabic letters are narrower than word_width's guess (checked on the rendered names).
        fit = 0.75 if language in JOINED_SCRIPTS else 1.1
        size = min(height * 0.42, min(room / (word_width(name, 1) * fit) for name in names))
        play_size = min(height * 0.3, height * 1.4 / (word_width(play, 1) * 1.15))
        rtl = language in RIGHT_TO_LEFT
        for key, name in zip(BANNER_KEYS, names):
            colour, _, icon = pictures[key]
            icon_x = width - height * 0.6 if rtl else height * 0.6
            name_x, anchor = (width - height * 1.2, "end") if rtl else (height * 1.2, "start")
            button_x = height * 0.3 if rtl else width - height * 1.9
            self.add(f"{language_folder(language)}banner/{width}x{height}_{key}.png", svg(width, height,
                     f'<rect width="{width}" height="{height}" fill="{colour}"/>'
                     f'<rect x="0" y="0" width="{width}" height="{height * 0.45}" fill="#FFFFFF" opacity="0.18"/>'
                     f'<g transform="translate({icon_x} {height / 2}) scale({height / 100})">{icon}</g>'
                     + label(name_x, height * 0.5 + size * 0.35, name, round(size, 1), "#FFFFFF", shade(colour, 0.6), 6,
                             anchor, font=font)
                     + f'<rect x="{button_x}" y="{height * 0.22}" width="{height * 1.6}" height="{height * 0.56}" '
                       f'rx="{height * 0.28}" fill="#FFFFFF"/>'
                     + label(button_x + height * 0.8, height * 0.5 + play_size * 0.35, play, round(play_size, 1), colour,
                             font=font)), hd=False)

    # -- the title, in the language of the device where its script is at hand ------------

    def titles(self):
        """The app's title on a ribbon, in every language's own words and in a face that has its letters."""
        for language in LANGUAGES:
            self.add(f"{language_folder(language)}main/img_ui/title.png", self._title(language))

    @staticmethod
    def _title(language):
        title = TITLES[language]
        size = 76 if len(title) <= 10 else 62
        if language in JOINED_SCRIPTS:
            fill, letters, defs = "url(#title_rainbow)", title, rainbow_gradient("title_rainbow")
        else:
            colours = ["#FF5A5F", "#FF9F1C", "#FFD23F", "#3DBE6B", "#2EA8FF", "#8B5CF6"]
            fill, defs = "#FF5A5F", ""
            letters = "".join(f'<tspan fill="{colours[i % 6]}">{ch}</tspan>'
                              for i, ch in enumerate(title.replace(" ", "\u00a0")))
        return svg(640, 170,
                   '<path d="M30 40 Q 320 0 610 40 L 600 150 Q 320 120 40 150 Z" fill="#FFFFFF" stroke="#FFB3D1" stroke-width="8" '
                   'stroke-linejoin="round"/>'
                   f'<text xml:space="preserve" x="320" y="116" font-family="{font_for(language)}" font-size="{size}" '
                   f'font-weight="bold" text-anchor="middle" fill="{fill}" '
                   f'stroke="#5B3A8C" stroke-width="6" paint-order="stroke" stroke-linejoin="round">{letters}</text>', defs)

    def all(self):
        self.titles()
        self.canvas()
        self.tools()
        self.stickers()
        self.backgrounds()
        self.panels()
        self.buttons()
        self.new_page()
        self.kidslock()
        self.banners()
        return self.jobs


def jobs(config: Path, work: Path):
    return Art(config, work).all()
