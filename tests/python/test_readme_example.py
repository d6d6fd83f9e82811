# SPDX-License-Identifier: MIT
# The README's example runs as written and prints what it says it prints.
import contextlib
import io
import re
from pathlib import Path

import pytest

import vellum
from conftest import make_picture


def test_the_readme_example_runs(tmp_path, monkeypatch):
    pytest.importorskip("scipy.ndimage")
    readme = (Path(__file__).parents[2] / "README.md").read_text()
    section = readme[readme.index("## From Python"):]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    monkeypatch.chdir(tmp_path)
    vellum.write_picture("photo.jpg", make_picture(120, 90, seed=13))
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "README.md", "exec"), {})
    assert printed.getvalue().strip() in ("0", "1")
    assert vellum.picture_info("soft.png")["width"] == 90
