# SPDX-License-Identifier: MIT
# Designs made integers give the taps and the warnings of vellum-cli --design
# with the same text; quantize gives the integers the runner exports, and
# export_taps the runner's files byte for byte.
import warnings

import numpy as np
import pytest

import vellum
from test_against_cli import taps_of_file

# (the text form, the same design through its own function)
QUANTIZED_DESIGNS = [
    ("lowpass:taps=31,cutoff=0.125,window=hamming,bits=10,fraction=8",
     lambda: vellum.design_lowpass(31, 0.125, bits=10, fraction=8)),
    ("highpass:taps=21,cutoff=0.3,window=kaiser,beta=5,bits=12,fraction=10,rounding=floor",
     lambda: vellum.design_highpass(21, 0.3, "kaiser", 5, bits=12, fraction=10, rounding="floor")),
    ("bandpass:taps=41,low=0.1,high=0.25,bits=8,fraction=7,rounding=zero,keepsum=no",
     lambda: vellum.design_bandpass(41, 0.1, 0.25, bits=8, fraction=7, rounding="zero", keepsum=False)),
    ("bandstop:taps=33,low=0.15,high=0.3,bits=16,fraction=14,keepsum=yes",
     lambda: vellum.design_bandstop(33, 0.15, 0.3, bits=16, fraction=14, keepsum=True)),
    ("kaiser-lowpass:pass=0.1,stop=0.15,atten=60,bits=16,fraction=14",
     lambda: vellum.design_kaiser_lowpass(0.1, 0.15, 60, bits=16, fraction=14)),
    ("kaiser-highpass:pass=0.3,stop=0.2,atten=40,bits=10,fraction=9,rounding=floor",
     lambda: vellum.design_kaiser_highpass(0.3, 0.2, 40, bits=10, fraction=9, rounding="floor")),
    ("equiripple:taps=31,bands=0/0.1/0.2/0.5,gains=1/0,bits=12,fraction=11",
     lambda: vellum.design_equiripple(31, [0, 0.1, 0.2, 0.5], [1, 0], bits=12, fraction=11)),
    ("box:taps=5,bits=8,fraction=8", lambda: vellum.design_box(5, bits=8, fraction=8)),
    ("gaussian:sigma=1.5,bits=6,fraction=5", lambda: vellum.design_gaussian(1.5, bits=6, fraction=5)),
    ("unsharp:sigma=2,amount=0.8,bits=4,fraction=3",
     lambda: vellum.design_unsharp(2, 0.8, bits=4, fraction=3)),
    ("lowpass:taps=31,cutoff=0.125,bits=4,fraction=8",
     lambda: vellum.design_lowpass(31, 0.125, bits=4, fraction=8)),
]


def designed_with_warnings(make):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        taps = make()
    assert all(warning.category is vellum.DesignWarning for warning in caught)
    return taps, ["warning: " + str(warning.message) for warning in caught]


@pytest.mark.parametrize("text,function", QUANTIZED_DESIGNS, ids=[text for text, _ in QUANTIZED_DESIGNS])
def test_quantized_designs_are_the_runners_taps_and_warnings(cli, text, function):
    lines = cli.run("--design", text, cli.folder / "d.txt")
    expected = taps_of_file(cli.folder / "d.txt")
    expected_warnings = [line for line in lines if line.startswith("warning: ")]
    for make in (lambda: vellum.design(text), function):
        taps, said = designed_with_warnings(make)
        np.testing.assert_array_equal(taps, expected)
        assert said == expected_warnings


def test_some_case_saturates():
    _, said = designed_with_warnings(QUANTIZED_DESIGNS[-1][1])
    assert said[0] == "warning: 11 taps saturated at 4 bits"


def test_a_design_whose_taps_all_round_to_0_raises_the_runners_message(cli):
    text = "lowpass:taps=31,cutoff=0.125,bits=10,fraction=0"
    for make in (lambda: vellum.design(text), lambda: vellum.design_lowpass(31, 0.125, bits=10, fraction=0)):
        with pytest.raises(ValueError) as raised:
            make()
        assert cli.refuse("--design", text, cli.folder / "d.txt") == [str(raised.value)]
    assert not (cli.folder / "d.txt").exists()


def test_warnings_made_errors_stop_the_design():
    with warnings.catch_warnings():
        warnings.simplefilter("error", vellum.DesignWarning)
        with pytest.raises(vellum.DesignWarning, match="saturated"):
            QUANTIZED_DESIGNS[-1][1]()


# (the ideal design, bits, fraction, rounding, keepsum)
QUANTIZE_CASES = [
    ("lowpass:taps=31,cutoff=0.125", 10, 8, "nearest", True),
    ("highpass:taps=21,cutoff=0.3", 12, 10, "floor", True),
    ("bandpass:taps=41,low=0.1,high=0.25", 8, 7, "zero", False),
    ("unsharp:sigma=2,amount=0.8", 4, 3, "nearest", True),
]


@pytest.mark.parametrize("case", QUANTIZE_CASES, ids=[case[0] for case in QUANTIZE_CASES])
def test_quantize_gives_the_integers_the_runner_exports(cli, case):
    text, bits, fraction, rounding, keepsum = case
    integers, said = vellum.quantize(vellum.design(text), bits, fraction, rounding=rounding,
                                     keepsum=keepsum)
    quantized = f"{text},bits={bits},fraction={fraction},rounding={rounding},keepsum={'yes' if keepsum else 'no'}"
    lines = cli.run("--design", quantized, cli.folder / "d.txt",
                    "--export-taps", f"txt:{fraction}", cli.folder / "k.txt")
    assert integers.dtype == np.int64
    expected = [int(line) for line in (cli.folder / "k.txt").read_text().split()]
    assert integers.tolist() == expected
    assert ["warning: " + warning for warning in said] == [line for line in lines if line.startswith("warning: ")]


EXPORT_FORMATS = ["txt", "csv", "c", "coe", "txt:8", "csv:8", "c:8", "coe:8", "c:10"]


@pytest.mark.parametrize("format", EXPORT_FORMATS)
def test_export_taps_writes_the_runners_file(cli, format):
    text = "gaussian:sigma=1.2,bits=10,fraction=8" if ":" in format else "lowpass:taps=15,cutoff=0.2"
    (cli.folder / "ours").mkdir()
    (cli.folder / "theirs").mkdir()
    name = "my taps.h" if format.startswith("c") else "taps.out"
    cli.run("--design", text, cli.folder / "d.txt", "--export-taps", format, cli.folder / "theirs" / name)
    vellum.export_taps(cli.folder / "ours" / name, vellum.design(text), format)
    assert (cli.folder / "ours" / name).read_bytes() == (cli.folder / "theirs" / name).read_bytes()


def test_export_taps_that_are_not_whole_raises_the_runners_message(cli):
    path = cli.folder / "taps.h"
    taps = vellum.design("gaussian:sigma=1.2,bits=10,fraction=8")
    with pytest.raises(ValueError) as raised:
        vellum.export_taps(path, taps, "c:3")
    vellum.write_filter(cli.folder / "f.txt", taps)
    assert cli.refuse("--filter", cli.folder / "f.txt", "--export-taps", "c:3", path) == [str(raised.value)]
    assert not path.exists()
