#!/usr/bin/env python3
"""Builds the app's resource tree from the sources of the content pack.

    build_pack.py SOURCE OUT

SOURCE is the repository's assets/ folder, OUT the resource tree the app reads
(the build tree's assets/). What it makes:

- copied as they stand: strings/, config/ and server/ to the folders of the same
              name; layouts/ and data/ to the root of the tree (their folders are the
              names the code uses: layouts/main/main_top.ccbi is main/main_top.ccbi)
- art/        every .svg rendered to .png: at 1x into OUT and at 2x into OUT/res-ipadhd;
              art/res-LANG/... goes to OUT/res-LANG and OUT/res-LANG-ipadhd. A name
              ending in ".1x.svg" is rendered at 1x only (images read by their pixels).
- drawings/   each N.svg (a picture to colour) becomes its line drawing, half-size line
              drawing, colour image and picture-menu panels (see drawings.py)
- generated   interface art drawn by code (tool pictures, digits, banners: ui_art.py)
- sounds/     recipes.json: each sound synthesised with sox as an Ogg file next to the
              name the code uses (".mp3" and ".wav" names become ".ogg")

Work is skipped when an output is newer than everything it comes from, so a build
with nothing changed takes well under a second; files that no source accounts for
any more are removed. Exits non-zero, naming the file,
when a tool fails or a source is bad.
"""
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import drawings  # noqa: E402
import ui_art  # noqa: E402

HD_FOLDER = "res-ipadhd"
# Source folder -> where its files go in the tree, as they stand.
COPIED_FOLDERS = {"strings": "strings", "config": "config", "server": "server", "layouts": "", "data": ""}
WORKERS = 6


class PackError(Exception):
    pass


def newer_than(output: Path, inputs) -> bool:
    """True when output exists and is newer than every input."""
    if not output.exists():
        return False
    stamp = output.stat().st_mtime
    return all(Path(i).stat().st_mtime <= stamp for i in inputs)


def write_if_changed(path: Path, text: str) -> Path:
    """Writes text to path unless it already holds it, so its time stays put."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")
    return path


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise PackError(f"{' '.join(map(str, command))}: {result.stderr.strip() or 'failed'}")


def made_into(target: Path, command_for):
    """Runs the command that writes a file beside target, then puts it in target's place:
    a tool that fails leaves no half-written file newer than its source behind."""
    target.parent.mkdir(parents=True, exist_ok=True)
    part = target.with_name(target.stem + ".part" + target.suffix)
    try:
        run(command_for(str(part)))
        part.replace(target)
    finally:
        part.unlink(missing_ok=True)


class Pack:
    def __init__(self, source: Path, out: Path):
        self.source = source
        self.out = out
        self.work = out.parent / (out.name + "-work")  # intermediate SVGs and sound parts
        self.tools = [Path(__file__).resolve().parent / name
                      for name in ("build_pack.py", "drawings.py", "ui_art.py")]
        self.renders = []  # (svg, png, zoom, extra inputs)
        self.made = set()  # every file of the tree the sources account for

    # -- copying ---------------------------------------------------------------------

    def copy_files(self):
        for folder, prefix in COPIED_FOLDERS.items():
            root = self.source / folder
            for path in sorted(root.rglob("*")):
                if path.is_file():
                    target = self.out / prefix / path.relative_to(root)
                    self.made.add(target)
                    if not newer_than(target, [path]):
                        target.parent.mkdir(parents=True, exist_ok=True)
                        shutil.copy2(path, target)

    # -- pictures --------------------------------------------------------------------

    def render(self, svg: Path, relative: str, zoom: float = 1.0, hd_folder: str = HD_FOLDER,
               hd: bool = True, inputs=()):
        """Queues relative (a .png name in the tree) at 1x and, with hd, at 2x."""
        self.renders.append((svg, self.out / relative, zoom, inputs))
        self.made.add(self.out / relative)
        if hd:
            self.made.add(self.out / hd_folder / relative)
            self.renders.append((svg, self.out / hd_folder / relative, zoom * 2, inputs))

    def render_in_tree(self, svg: Path, png: str, hd: bool = True, inputs=()):
        """Queues png at 1x and, with hd, at 2x: in "res-ipadhd", or for a language folder
        ("res-de/...") in that language's own high-resolution folder ("res-de-ipadhd/...")."""
        first, _, rest = png.partition("/")
        if first.startswith("res-"):
            self.render(svg, png, hd=False, inputs=inputs)
            if hd:
                self.render(svg, f"{first}-ipadhd/{rest}", zoom=2.0, hd=False, inputs=inputs)
        else:
            self.render(svg, png, hd=hd, inputs=inputs)

    def queue_art(self):
        root = self.source / "art"
        for svg in sorted(root.rglob("*.svg")):
            relative = svg.relative_to(root).as_posix()
            one_x = relative.endswith(".1x.svg")
            png = relative[: -len(".1x.svg" if one_x else ".svg")] + ".png"
            self.render_in_tree(svg, png, hd=not one_x)

    def queue_drawings(self):
        for job in drawings.jobs(self.source / "drawings", self.work / "drawings"):
            self.render(job.svg, job.png, zoom=job.zoom, hd=job.hd, inputs=job.inputs)

    def queue_generated_art(self):
        config = self.source / "config" / "menu_setting.txt"
        for job in ui_art.jobs(config, self.work / "ui"):
            write_if_changed(job.svg, job.text)
            self.render_in_tree(job.svg, job.png, hd=job.hd)

    def run_renders(self):
        def one(item):
            svg, png, zoom, inputs = item
            if newer_than(png, [svg, *inputs, *self.tools]):
                return
            try:
                made_into(png, lambda part: ["rsvg-convert", "--zoom", f"{zoom:g}", "--format", "png", "--output", part, str(svg)])
            except PackError as error:
                if not inputs:
                    raise
                # A picture made from a drawing is named by the drawing, not by its derived SVG.
                raise PackError(f"{inputs[0]}: {error}")

        with ThreadPoolExecutor(WORKERS) as pool:
            list(pool.map(one, self.renders))

    # -- sounds ----------------------------------------------------------------------

    def read_recipes(self):
        """The sound recipes, checked before anything is made."""
        recipes_file = self.source / "sounds" / "recipes.json"
        try:
            recipes = json.loads(recipes_file.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            raise PackError(f"{recipes_file}: {error}")
        if not isinstance(recipes, dict):
            raise PackError(f"{recipes_file}: the recipes are an object of sound names")
        for name, recipe in recipes.items():
            parts = recipe.get("parts") if isinstance(recipe, dict) else None
            if not isinstance(parts, list) or not parts or not all(isinstance(p, str) for p in parts):
                raise PackError(f"{recipes_file}: \"{name}\": a recipe needs a non-empty \"parts\" list of texts")
        return recipes_file, recipes

    def make_sounds(self, recipes_file, recipes):
        jobs = []
        for name, recipe in recipes.items():
            target = self.out / (os.path.splitext(name)[0] + ".ogg")
            self.made.add(target)
            if not newer_than(target, [recipes_file, *self.tools]):
                jobs.append((name, recipe, target))

        def one(job):
            name, recipe, target = job
            parts_dir = self.work / "sound" / name
            parts_dir.mkdir(parents=True, exist_ok=True)
            parts = []
            for index, part in enumerate(recipe["parts"]):
                wav = parts_dir / f"{index:03}.wav"
                run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", str(wav), *part.split()])
                parts.append(str(wav))
            made_into(target, lambda part: ["sox", *parts, "-C", "3", part, *recipe.get("effects", "").split()])

        with ThreadPoolExecutor(WORKERS) as pool:
            list(pool.map(one, jobs))

    def remove_leftovers(self):
        """Removes files no source accounts for any more (a picture taken out of the
        pack must not stay in the tree, where the app and its checks would still find it)."""
        for path in sorted(self.out.rglob("*"), reverse=True):
            if path.is_file() and path not in self.made:
                path.unlink()
            elif path.is_dir() and not any(path.iterdir()):
                path.rmdir()

    def build(self):
        recipes = self.read_recipes()
        self.out.mkdir(parents=True, exist_ok=True)
        self.copy_files()
        self.queue_art()
        self.queue_drawings()
        self.queue_generated_art()
        self.run_renders()
        self.make_sounds(*recipes)
        self.remove_leftovers()


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        Pack(Path(argv[1]).resolve(), Path(argv[2]).resolve()).build()
    except (PackError, ValueError) as error:
        print(f"content pack: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
