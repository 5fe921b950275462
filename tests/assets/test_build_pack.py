"""The content pack's builder on bad sources: it stops with a line naming the file (and
the entry) at fault, exits 1, and leaves what an earlier build made as it was."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

BUILDER = Path(__file__).resolve().parents[2] / "assets" / "pack" / "build_pack.py"

DRAWING = ('<svg xmlns="http://www.w3.org/2000/svg" width="720" height="800" viewBox="0 0 720 800">'
           '<circle cx="360" cy="400" r="200" fill="#FFD23F" stroke="#000" stroke-width="8"/></svg>')


def write(root: Path, name: str, text: str):
    path = root / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


class BadSources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="colouring-pack-"))
        cls.source, cls.out = cls.folder / "assets", cls.folder / "content-pack"
        write(cls.source, "config/menu_setting.txt", '{"settings": []}')
        write(cls.source, "sounds/recipes.json", '{"sound/pop.wav": {"parts": ["synth 0.05 sine 600"]}}')
        write(cls.source, "drawings/1.svg", DRAWING)
        write(cls.source, "strings/strings.xml", "<resources/>")
        result = cls.build()
        assert result.returncode == 0, result.stderr
        cls.made = {p: p.read_bytes() for p in (cls.out / "game/img/sketch/1_half.png", cls.out / "sound/pop.ogg")}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    @classmethod
    def build(cls):
        return subprocess.run([sys.executable, str(BUILDER), str(cls.source), str(cls.out)], capture_output=True, text=True)

    def test_each_bad_source_is_named_and_nothing_made_is_lost(self):
        cases = [  # file, its bad text, what the message must name
            ("sounds/recipes.json", "{not json", "recipes.json"),
            ("sounds/recipes.json", '{"sound/pop.wav": {"parts": []}}', '"sound/pop.wav"'),
            ("config/menu_setting.txt", '{"settings": [{"color_list": [{"type": "crayon"}]}]}', "settings[0] tool 0"),
            ("config/menu_setting.txt", "[1,", "menu_setting.txt"),
            ("drawings/cat.svg", DRAWING, "drawings/cat.svg"),
            ("drawings/2.svg", "<svg><unclosed", "drawings/2.svg"),
        ]
        for name, text, named in cases:
            with self.subTest(name=name, named=named):
                path = self.source / name
                kept = path.read_text(encoding="utf-8") if path.exists() else None
                write(self.source, name, text)
                try:
                    result = self.build()
                finally:
                    if kept is None:
                        path.unlink()
                    else:
                        write(self.source, name, kept)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(named, result.stderr)
                self.assertNotIn("Traceback", result.stderr)
                for made, content in self.made.items():
                    self.assertEqual(made.read_bytes(), content, f"{made} changed")


if __name__ == "__main__":
    unittest.main()
