#!/usr/bin/env python3
"""Writes a monkey's play script: every screen once, then random touches, keys and waits, then the exit.

The same seed and event count always give the same script, so a run that failed is replayed
from the seed it printed. The script starts with a tour that reaches every screen (the host runs
with --moreapps, so the more-apps page and its grown-up gate come first, over the picture menu;
then the menu, the canvas with each tool tab, the new-page question, the ending and the share's
gate), goes on with EVENTS random events (taps at random places, at the app's buttons and on
tagged nodes, drags, flings, pinches and pans on the canvas, a resting finger, back presses,
background and foreground, message-box answers, short waits) and ends by pressing back until
the app leaves. Lines whose node or box may be missing are written with "try"
(docs/play-script.md).

    monkey_play.py --seed 7 --events 3000 > /tmp/monkey.play
"""
import argparse
import random
import sys

FRAMES_PER_SECOND = 60
# Two back presses within 2 s leave the app from the picture menu; the random part keeps its
# presses further apart, so only the exit at the end leaves.
BACK_SPACING_FRAMES = int(2.5 * FRAMES_PER_SECOND)

# The tour: strict lines (a screen that is not reached stops the run, naming the line).
TOUR = """\
# The more-apps page over the picture menu, its grown-up gate, a scroll and its close button.
wait 5s
expect tag:moreapps_close
tap tag:moreapps_panel_kidspiano
wait 0.6s
expect tag:kidslock_answer_1
tap tag:kidslock_answer_1
tap tag:kidslock_answer_2
tap tag:kidslock_answer_3
wait 0.5s
drag 0.5 0.2 0.5 0.7 over 0.5s
wait 1s
tap tag:moreapps_close
wait 0.5s
# The picture menu: scrolled both ways, the first back press's toast, then the car.
expect tag:menu_3
drag 0.5 0.25 0.5 0.85 over 0.4s
wait 1s
drag 0.5 0.7 0.5 0.2 over 0.4s
wait 1s
back
wait 2.5s
tap tag:menu_3
wait 1.5s
# The canvas: every tool tab, a stroke, a fill, a pinch in and out.
expect tag:draw
drag tag:draw-250,-100 tag:draw-100,250 tag:draw+50,-50 over 0.4s
tap tag:btnToolPaintNormal
wait 2f
tap tag:draw-28,-178
tap tag:btnToolGlitterNormal
wait 2f
drag tag:draw-340,40 tag:draw-100,80 over 0.3s
tap tag:btnToolStickerNormal
wait 2f
tap tag:draw-103,-290
tap tag:btnToolCrayonNormal
wait 2f
pinch tag:draw 100pt 300pt over 0.4s
wait 0.3s
pinch tag:draw 300pt 100pt over 0.4s
wait 0.5s
# The new-page question, answered with the cross; the save and the ending; the share's gate.
tap 192pt 1304pt
wait 0.6s
tap 254pt 543pt
wait 0.6s
tap 704pt 1304pt
wait 2.5s
tap 204pt 354pt
wait 0.5s
expect tag:kidslock_answer_1
tap tag:kidslock_answer_1
tap tag:kidslock_answer_2
tap tag:kidslock_answer_3
wait 1s
tap 70pt 1295pt
wait 1.5s
expect tag:menu_3
"""

# Places of the menu items `tag:` does not name, in design points: the canvas's top bar, the
# new-page question's cross and tick, the ending's share buttons and home.
BUTTON_PLACES = [(64, 1304), (192, 1304), (448, 1304), (576, 1304), (704, 1304), (254, 543), (514, 543),
                 (204, 354), (384, 354), (564, 354), (70, 1295)]

TAGS = ([f"menu_{n}" for n in range(1, 12)] + ["menu_101", "kept_work", "draw", "menu_tab_button"]
        + [f"btnTool{kind}Normal" for kind in ("Crayon", "Paint", "Glitter", "Sticker")]
        + [f"tool_{n}" for n in range(13)] + [f"kidslock_answer_{n}" for n in range(1, 4)]
        + ["btnNewPageYes", "btnNewPageNo", "btnHome", "btnSave", "btnShare1", "btnShare2", "btnShare3",
           "btnNextPicture", "btnClose", "btnMoreapps", "banner"] + [f"num_{n}" for n in range(10)]
        + ["pobojump_app_1", "pobojump_app_2", "pobojump_store_1", "pobojump_store_2"])

# The exit: back presses 0.6 s apart (a box answered before each) until the app has left.
EXIT_ROUNDS = 12


def fraction(rng):
    return f"{rng.random():.3f}"


def place(rng):
    return f"{fraction(rng)} {fraction(rng)}"


def duration(rng, shortest, longest):
    return rng.randint(shortest, longest)


class Monkey:
    """The random part of the script, one event a call; counts the frames each line takes."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.frames_since_back = BACK_SPACING_FRAMES

    def add(self, line, frames):
        self.lines.append(line)
        # A tried line whose node is missing is skipped with its frames: it keeps no back press apart.
        if not line.startswith("try "):
            self.frames_since_back += frames

    def tap_place(self):
        self.add(f"tap {place(self.rng)}", 2)

    def tap_button(self):
        x, y = self.rng.choice(BUTTON_PLACES)
        self.add(f"tap {x}pt {y}pt", 2)

    def tap_tag(self):
        self.add(f"try tap tag:{self.rng.choice(TAGS)}", 2)

    def drag(self):
        points = " ".join(place(self.rng) for _ in range(self.rng.randint(2, 4)))
        frames = duration(self.rng, 4, 30)
        self.add(f"drag {points} over {frames}f", frames + 2)

    def fling(self):
        frames = duration(self.rng, 2, 6)
        self.add(f"drag {place(self.rng)} {place(self.rng)} over {frames}f", frames + 2)

    def stroke(self):
        offsets = " ".join(f"tag:draw{self.offset()}" for _ in range(self.rng.randint(2, 5)))
        frames = duration(self.rng, 4, 24)
        self.add(f"try drag {offsets} over {frames}f", frames + 2)

    def offset(self):
        dx, dy = self.rng.randint(-330, 330), self.rng.randint(-330, 330)
        return f"{dx:+d},{dy:+d}"

    def pinch(self):
        spreads = [self.rng.randint(60, 160), self.rng.randint(200, 400)]
        if self.rng.random() < 0.5:
            spreads.reverse()
        frames = duration(self.rng, 6, 30)
        self.add(f"try pinch tag:draw{self.offset()} {spreads[0]}pt {spreads[1]}pt over {frames}f", frames + 2)

    def pan(self):
        frames = duration(self.rng, 6, 24)
        self.add(f"try pan tag:draw tag:draw{self.offset()} over {frames}f", frames + 2)

    def resting_hand(self):
        self.add(f"hold {fraction(self.rng)} 0.500", 1)
        self.stroke()
        self.add("release", 1)

    def back(self):
        if self.frames_since_back < BACK_SPACING_FRAMES:
            self.add(f"wait {BACK_SPACING_FRAMES - self.frames_since_back}f", BACK_SPACING_FRAMES - self.frames_since_back)
        self.add("back", 0)
        self.frames_since_back = 0

    def away_and_back(self):
        self.add("background", 0)
        self.add(f"wait {duration(self.rng, 1, 30)}f", 0)   # no frames are drawn in the background
        self.add("foreground", 0)

    def wait(self):
        frames = duration(self.rng, 1, 30)
        self.add(f"wait {frames}f", frames)

    def answer(self):
        self.add(f"try answer {self.rng.randint(0, 1)}", 0)


# How often each event comes, out of their sum.
EVENTS = [(Monkey.tap_place, 22), (Monkey.tap_button, 10), (Monkey.tap_tag, 22), (Monkey.drag, 8),
          (Monkey.fling, 5), (Monkey.stroke, 9), (Monkey.pinch, 4), (Monkey.pan, 3), (Monkey.resting_hand, 1),
          (Monkey.back, 3), (Monkey.away_and_back, 2), (Monkey.wait, 6), (Monkey.answer, 3)]


def monkey_script(seed, events):
    """The whole script's text for this seed and count of random events."""
    rng = random.Random(seed)
    monkey = Monkey(rng)
    actions, weights = zip(*EVENTS)
    for _ in range(events):
        rng.choices(actions, weights)[0](monkey)
    exit_lines = []
    for _ in range(EXIT_ROUNDS):
        exit_lines += ["try answer 1", "back", "wait 0.6s"]
    return "\n".join([f"# The monkey's play script: seed {seed}, {events} random events (tests/desktop/monkey_play.py).",
                      TOUR, f"# {events} random events.", *monkey.lines,
                      "# The exit: back presses until the app leaves.", *exit_lines,
                      "wait 1f                # never played: the app has ended", ""])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--events", type=int, default=3000)
    args = parser.parse_args()
    print(f"monkey: seed {args.seed}, {args.events} events", file=sys.stderr)
    sys.stdout.write(monkey_script(args.seed, args.events))
    return 0


if __name__ == "__main__":
    sys.exit(main())
