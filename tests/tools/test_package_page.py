"""The page's markup loses only what its reader needs: the comments and the indentation, never
a line of code or a string that holds a comment's marks."""

import os
import sys
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "web"))
import package_page  # noqa: E402

PAGE = """<style>
  /* A note
     over two lines. */
  body { margin: 0; }
</style>
<script>
  // Why the next line is so.
  const home = "https://example.org/"; // kept: code before it
  if (a) {

    go(home);
  }
</script>
"""


class WithoutCommentsTest(unittest.TestCase):
    def test_comments_indentation_and_blank_lines_go_and_the_code_stays(self):
        self.assertEqual(
            package_page.without_comments(PAGE),
            "<style>\nbody { margin: 0; }\n</style>\n<script>\n"
            'const home = "https://example.org/"; // kept: code before it\n'
            "if (a) {\ngo(home);\n}\n</script>\n")

    def test_the_shells_page_is_made_once_and_for_all(self):
        with open(os.path.join(REPO, "web", "shell.html"), encoding="utf-8") as file:
            once = package_page.without_comments(file.read())
        self.assertEqual(package_page.without_comments(once), once)
        self.assertNotIn("/*", once)


if __name__ == "__main__":
    unittest.main()
