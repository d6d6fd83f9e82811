# SPDX-License-Identifier: MIT
# Every hostile picture of the readers' tests through read_picture: each
# raises ValueError with the reader's reason or loads as it should, and none
# crashes the interpreter.
import os
import subprocess

import pytest

import vellum


def read_expectations(folder):
    for line in (folder / "expected.tsv").read_text().splitlines():
        name, expect, width, height, top_left, reason = (line.split("\t") + [""])[:6]
        yield name, expect, int(width), int(height), int(top_left, 16), reason


def test_every_hostile_picture_raises_or_loads_as_it_should(tmp_path):
    writer = os.environ.get("VELLUM_HOSTILE_WRITER")
    if not writer:
        pytest.skip("the hostile picture writer is not built here")
    subprocess.run([writer, tmp_path], check=True)
    cases = list(read_expectations(tmp_path))
    assert len(cases) > 20
    for name, expect, width, height, top_left, reason in cases:
        try:
            picture = vellum.read_picture(tmp_path / name)
        except ValueError as refusal:
            assert expect != "loads", f"{name}: {refusal}"
            assert str(refusal).startswith(f"Error decoding {name} Decoder error: "), name
            assert reason.lower() in str(refusal).lower(), f"{name}: {refusal}"
            continue
        assert expect != "refused", f"{name} loaded"
        if expect == "loads":
            assert picture.shape == (height, width, 4), name
            r, g, b, a = picture[0, 0]
            argb = int(a) << 24 | int(r) << 16 | int(g) << 8 | int(b)
            mask = 0xFFFFFFFF if top_left >> 24 else 0x00FFFFFF
            assert argb & mask == top_left, f"{name}: {argb:08x}"
