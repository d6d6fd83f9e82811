# SPDX-License-Identifier: MIT
# Every pass, design, response and save of the module gives vellum-cli's
# bytes for the same settings. The pictures go to the runner as 24-bit BMP
# files written by Pillow and to the module as the arrays themselves; the
# runner's results come back through Pillow.
import numpy as np
import pytest
from PIL import Image

import vellum
from conftest import make_picture

GAUSSIAN = vellum.design_gaussian(1.2)
SHARPEN = vellum.design_unsharp(1.0, 1.5)
LONG = vellum.design_lowpass(63, 0.11)
EVEN4 = [0.125, 0.375, 0.375, 0.125]
EVEN6 = [-0.05, 0.1, 0.45, 0.45, 0.1, -0.05]
ODD3 = [-1.0, 3.0, -1.0]


def cli_channels(matrix, channels):
    if channels is None:
        return matrix.upper()
    return channels or "-"


def run_cli_pass(cli, picture, steps):
    source = cli.folder / "in.bmp"
    result = cli.folder / "out.bmp"
    Image.fromarray(picture).save(source)
    cli.run("--load", source, *steps, "--save", result)
    return np.asarray(Image.open(result).convert("RGB"))


# matrix, channels, direction, erase_unchecked, original, filtered, taps
FIR_CASES = [
    ("rgb", None, "rows", False, 0.0, 1.0, GAUSSIAN),
    ("rgb", None, "columns", False, 0.0, 1.0, GAUSSIAN),
    ("yuv", "Y", "columns", False, 0.0, 1.0, SHARPEN),
    ("yuv", "UV", "rows", True, 0.0, 1.0, EVEN4),
    ("rgb", "G", "columns", True, 0.3, 0.8, EVEN6),
    ("yuv", None, "rows", False, 0.25, 0.75, SHARPEN),
    ("rgb", "RB", "rows", False, -0.5, 1.7, LONG),
    ("yuv", "V", "columns", True, 1.0, 0.0, ODD3),
    ("yuv", "", "columns", True, 0.55, 0.45, ODD3),
]


@pytest.mark.parametrize("size", [(23, 37), (24, 36)], ids=["odd-size", "even-size"])
@pytest.mark.parametrize("case", FIR_CASES, ids=lambda c: "-".join(map(str, c[:6])))
def test_apply_fir_gives_the_runners_bytes(cli, case, size):
    matrix, channels, direction, erase, original, filtered, taps = case
    picture = make_picture(*size)
    ours = vellum.apply_fir(picture, taps, matrix=matrix, channels=channels, direction=direction,
                            erase_unchecked=erase, original=original, filtered=filtered)
    vellum.write_filter(cli.folder / "f.txt", taps)
    theirs = run_cli_pass(cli, picture, [
        "--filter", cli.folder / "f.txt", f"--{matrix}", "--channels", cli_channels(matrix, channels),
        "--horizontal" if direction == "rows" else "--vertical",
        "--erase-unchecked", "on" if erase else "off",
        "--original", repr(original), "--filtered", repr(filtered), "--apply"])
    np.testing.assert_array_equal(ours, theirs)


# (function name, argument, keyword arguments, the runner's steps)
EFFECT_CASES = [
    ("median", 3, dict(matrix="rgb", direction="rows"), ["--rgb", "--channels", "RGB", "--horizontal", "--median", "3"]),
    ("median", 7, dict(matrix="yuv", channels="Y", direction="columns"), ["--yuv", "--channels", "Y", "--vertical", "--median", "7"]),
    ("median", 33, dict(matrix="rgb", channels="B", direction="columns"), ["--rgb", "--channels", "B", "--vertical", "--median", "33"]),
    ("coring", (10, 4, 4), dict(matrix="yuv"), ["--yuv", "--coring", "10,4,4"]),
    ("coring", (200, 0, 255), dict(matrix="rgb"), ["--rgb", "--coring", "200,0,255"]),
    ("swap", "rb", {}, ["--swap", "rb"]),
    ("swap", "rg", {}, ["--swap", "rg"]),
    ("swap", "gb", {}, ["--swap", "gb"]),
]


@pytest.mark.parametrize("case", EFFECT_CASES, ids=lambda c: f"{c[0]}-{c[1]}-{c[2]}")
def test_effects_give_the_runners_bytes(cli, case):
    name, argument, keywords, steps = case
    picture = make_picture(29, 41, seed=3)
    ours = getattr(vellum, name)(picture, argument, **keywords)
    np.testing.assert_array_equal(ours, run_cli_pass(cli, picture, steps))


# (the text form, the same design through its own function)
DESIGNS = [
    ("lowpass:taps=31,cutoff=0.2", lambda: vellum.design_lowpass(31, 0.2)),
    ("highpass:taps=21,cutoff=0.3,window=blackman", lambda: vellum.design_highpass(21, 0.3, "blackman")),
    ("bandpass:taps=41,low=0.1,high=0.25,window=kaiser,beta=6", lambda: vellum.design_bandpass(41, 0.1, 0.25, "kaiser", 6)),
    ("bandstop:taps=33,low=0.15,high=0.3,window=hann", lambda: vellum.design_bandstop(33, 0.15, 0.3, window="hann")),
    ("lowpass:taps=9,cutoff=0.25,window=rect", lambda: vellum.design_lowpass(9, 0.25, window="rect")),
    ("kaiser-lowpass:pass=0.1,stop=0.15,atten=60", lambda: vellum.design_kaiser_lowpass(0.1, 0.15, 60)),
    ("kaiser-highpass:pass=0.3,stop=0.2,atten=40", lambda: vellum.design_kaiser_highpass(0.3, 0.2, 40)),
    ("equiripple:taps=31,bands=0/0.1/0.2/0.5,gains=1/0", lambda: vellum.design_equiripple(31, [0, 0.1, 0.2, 0.5], [1, 0])),
    ("equiripple:taps=45,bands=0/0.08/0.16/0.3/0.38/0.5,gains=0/1/0,weights=10/1/10",
     lambda: vellum.design_equiripple(45, [0, 0.08, 0.16, 0.3, 0.38, 0.5], [0, 1, 0], [10, 1, 10])),
    ("box:taps=5", lambda: vellum.design_box(5)),
    ("gaussian:sigma=1.5", lambda: vellum.design_gaussian(1.5)),
    ("gaussian:sigma=0.7,taps=9", lambda: vellum.design_gaussian(0.7, taps=9)),
    ("unsharp:sigma=2,amount=0.8", lambda: vellum.design_unsharp(2, 0.8)),
]


def taps_of_file(path):
    return np.array([float(line) for line in path.read_text().splitlines() if not line.startswith(";")])


@pytest.mark.parametrize("text,function", DESIGNS, ids=[text for text, _ in DESIGNS])
def test_designs_are_the_runners_taps(cli, text, function):
    cli.run("--design", text, cli.folder / "d.txt")
    expected = taps_of_file(cli.folder / "d.txt")
    for taps in (vellum.design(text), function()):
        assert taps.dtype == np.float64
        np.testing.assert_array_equal(taps, expected)


@pytest.mark.parametrize("taps", [GAUSSIAN, EVEN4, LONG, np.arange(2100) % 7 - 3.0],
                         ids=["gaussian", "even", "63-taps", "longer-than-the-transform"])
def test_response_is_the_runners(cli, taps):
    vellum.write_filter(cli.folder / "f.txt", taps)
    cli.run("--filter", cli.folder / "f.txt", "--response", cli.folder / "r.csv")
    rows = [line.split(",") for line in (cli.folder / "r.csv").read_text().splitlines()]
    expected = np.array([[float(value) for value in row] for row in rows])
    frequency, magnitude, phase = vellum.response(taps)
    np.testing.assert_array_equal(frequency, expected[:, 0] / 2048)
    np.testing.assert_array_equal(magnitude, expected[:, 1])
    np.testing.assert_array_equal(phase, expected[:, 2])


@pytest.mark.parametrize("source", ["rgba.png", "rgb.png", "photo.jpg", "picture.bmp"])
@pytest.mark.parametrize("extension", ["bmp", "png", "tif", "jpg"])
def test_saved_files_are_the_runners(cli, golden_inputs, source, extension):
    if source == "picture.bmp":
        path = golden_inputs / source
    else:
        path = cli.folder / source
        channels = 4 if source == "rgba.png" else 3
        Image.fromarray(make_picture(31, 45, channels, seed=5)).save(path, quality=90)
    theirs = cli.folder / f"cli.{extension}"
    ours = cli.folder / f"ours.{extension}"
    cli.run("--load", path, "--save", theirs)
    vellum.write_picture(ours, vellum.read_picture(path), has_alpha=vellum.picture_info(path)["has_alpha"])
    assert ours.read_bytes() == theirs.read_bytes()
