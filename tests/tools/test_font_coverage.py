"""The bundled font covers every shown text, and the check names what a new text would lack."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools"))
import check_font_coverage  # noqa: E402
import font_texts  # noqa: E402

# A character no game text uses, so the subset cannot hold it.
ABSENT = "龘"


class BundledFont(unittest.TestCase):
    def test_covers_every_shown_character(self):
        font = check_font_coverage.bundled_font(REPO)
        self.assertEqual(check_font_coverage.missing_characters(REPO, font), [])

    def test_lacks_what_no_text_uses(self):
        # Guards the check itself: a font that mapped everything would pass anything.
        with open(check_font_coverage.bundled_font(REPO), "rb") as file:
            mapped = check_font_coverage.mapped_characters(file.read())
        self.assertIn(ord("开"), mapped)
        self.assertNotIn(ord(ABSENT), mapped)


class NewTexts(unittest.TestCase):
    """A fixture project: the real font, and one new text in an asset or in the code."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="huegates-font-")
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "assets", "fonts"))
        shutil.copy(check_font_coverage.bundled_font(REPO),
                    os.path.join(self.root, "assets", "fonts"))

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)

    def missing(self):
        font = check_font_coverage.bundled_font(self.root)
        return check_font_coverage.missing_characters(self.root, font)

    def test_text_asset(self):
        self.write("assets/scenes/Shop.json", '{"fields": {"text": "闩' + ABSENT + '"}}')
        missing = dict(self.missing())
        self.assertEqual(missing[ABSENT], os.path.join("assets", "scenes", "Shop.json"))
        self.assertIn("闩", missing)

    def test_text_table_lines(self):
        self.write("assets/My/lang.txt", "ok=开始=Start\nshop=闩=Shop" + ABSENT)
        missing = dict(self.missing())
        self.assertEqual(missing, {"闩": os.path.join("assets", "My", "lang.txt") + ":2",
                                   ABSENT: os.path.join("assets", "My", "lang.txt") + ":2"})

    def test_code_literals_but_not_log_lines(self):
        self.write("ui/Shop.cpp", "\n".join([
            '// a comment may say "' + ABSENT + '" without it being shown',
            'const char* kTitle = u8"' + ABSENT + '";',
            'void F() { Log::Error(Format("❌ {0}", "彁")); }',
            "const char* kRaw = R\"x(开\\u0041)x\";",
            'const char* kEscaped = "\\u5f41";',
        ]))
        missing = dict(self.missing())
        self.assertEqual(missing, {ABSENT: os.path.join("ui", "Shop.cpp") + ":2",
                                   "彁": os.path.join("ui", "Shop.cpp") + ":5"})

    def test_command_fails_and_names_the_character(self):
        self.write("game/Texts.h", 'inline const char* kWin = "' + ABSENT + '";\n')
        result = subprocess.run(
            [sys.executable, os.path.join(REPO, "tools", "check_font_coverage.py"),
             "--root", self.root], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("U+9F98", result.stderr)
        self.assertIn("game/Texts.h:1", result.stderr)

    def test_unreadable_asset_is_an_error_not_a_pass(self):
        self.write("assets/scenes/Broken.json", '{"text": ')
        with self.assertRaises(font_texts.BadTextAsset):
            self.missing()


if __name__ == "__main__":
    unittest.main()
