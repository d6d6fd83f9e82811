# SPDX-License-Identifier: MIT
# spectrum and compare give vellum-cli's numbers: the doubles of the
# --spectrum CSV file bit for bit, and the lines --compare prints.
import math

import numpy as np
import pytest
from PIL import Image

import vellum
from conftest import make_picture


def flat_red(height, width):
    """A picture whose red plane is constant: no power above bin 0."""
    picture = make_picture(height, width, seed=7)
    picture[..., 0] = 77
    return picture


# (name, picture, matrix, direction, channels, threads)
SPECTRUM_CASES = [
    ("rows-256", make_picture(12, 300), "rgb", "rows", None, None),
    ("columns-yuv", make_picture(280, 9, seed=2), "yuv", "columns", None, 1),
    ("short-rows-64", make_picture(30, 100, seed=4), "yuv", "rows", "UV", None),
    ("short-columns-32", make_picture(60, 70, 4, seed=5), "rgb", "columns", "G", None),
    ("shortest-16", make_picture(5, 17, seed=6), "rgb", "rows", None, 2),
    ("flat-red", flat_red(20, 256), "rgb", "rows", "RB", None),
]


def runner_spectrum(cli, picture, matrix, direction):
    source = cli.folder / "in.bmp"
    Image.fromarray(picture[..., :3]).save(source)
    cli.run("--load", source, f"--{matrix}", "--horizontal" if direction == "rows" else "--vertical",
            "--spectrum", cli.folder / "s.csv")
    header, *rows = (cli.folder / "s.csv").read_text().splitlines()
    columns = list(zip(*[[float(value) for value in row.split(",")] for row in rows]))
    return {name: np.array(column) for name, column in zip(header.split(","), columns)}


@pytest.mark.parametrize("case", SPECTRUM_CASES, ids=[case[0] for case in SPECTRUM_CASES])
def test_spectrum_is_the_runners_csv(cli, case):
    _, picture, matrix, direction, channels, threads = case
    ours = vellum.spectrum(picture, matrix=matrix, direction=direction, channels=channels,
                           threads=threads)
    theirs = runner_spectrum(cli, picture, matrix, direction)
    letters = "RGB" if matrix == "rgb" else "YUV"
    assert list(ours) == ["frequency", *(c for c in letters if channels is None or c in channels)]
    for name, values in ours.items():
        assert values.dtype == np.float64
        np.testing.assert_array_equal(values, theirs[name], err_msg=name)


def test_flat_plane_has_no_power_above_the_first_bin():
    red = vellum.spectrum(flat_red(20, 256), channels="R")["R"]
    assert np.all(red == -np.inf)


@pytest.mark.parametrize("direction,lines", [("rows", "rows"), ("columns", "columns")])
def test_lines_too_short_for_a_spectrum_raise_the_runners_message(cli, direction, lines):
    picture = make_picture(15, 15)
    with pytest.raises(ValueError) as raised:
        vellum.spectrum(picture, direction=direction)
    assert str(raised.value) == f"No spectrum: the picture's {lines} are shorter than 16 pixels"
    source = cli.folder / "in.bmp"
    Image.fromarray(picture).save(source)
    flag = "--horizontal" if direction == "rows" else "--vertical"
    assert str(raised.value) in cli.refuse("--load", source, flag, "--spectrum", cli.folder / "s.csv")


def one_byte_off(picture):
    changed = picture.copy()
    changed[3, 4, 1] ^= 1
    return changed


# (name, picture, reference)
COMPARE_CASES = [
    ("filtered", make_picture(40, 50), vellum.apply_fir(make_picture(40, 50), [0.25, 0.5, 0.25])),
    ("identical", make_picture(33, 21, seed=3), make_picture(33, 21, seed=3)),
    ("one-byte-off", make_picture(20, 20), one_byte_off(make_picture(20, 20))),
    ("rgba-against-rgb", make_picture(25, 30, 4, seed=8), make_picture(25, 30, seed=9)),
]


@pytest.mark.parametrize("case", COMPARE_CASES, ids=[case[0] for case in COMPARE_CASES])
def test_compare_is_what_the_runner_prints(cli, case):
    _, picture, reference = case
    ours = vellum.compare(picture, reference)
    Image.fromarray(picture[..., :3]).save(cli.folder / "a.bmp")
    Image.fromarray(reference[..., :3]).save(cli.folder / "b.bmp")
    cli.run("--load", cli.folder / "a.bmp", "--compare", cli.folder / "b.bmp")
    lines = [f"{c} mse={f['mse']:.6f} psnr={f['psnr']:.4f} ssim={f['ssim']:.6f}" for c, f in ours.items()]
    assert lines == cli.printed
    same = [np.array_equal(picture[..., c], reference[..., c]) for c in range(3)]
    assert [math.isinf(f["psnr"]) for f in ours.values()] == same


def test_compare_of_different_sizes_raises_the_runners_message(cli):
    picture, reference = make_picture(20, 30), make_picture(21, 30)
    with pytest.raises(ValueError) as raised:
        vellum.compare(picture, reference)
    assert str(raised.value) == ("Cannot compare pictures of different sizes: "
                                 "the picture is 30 x 20, the reference is 30 x 21")
    Image.fromarray(picture).save(cli.folder / "a.bmp")
    Image.fromarray(reference).save(cli.folder / "b.bmp")
    lines = cli.refuse("--load", cli.folder / "a.bmp", "--compare", cli.folder / "b.bmp")
    assert lines == ["Cannot compare pictures of different sizes: the picture is 30 x 20, b.bmp is 30 x 21"]
