# SPDX-License-Identifier: MIT
# Bad input raises the usual exception with the program's text, and never
# crashes: wrong arrays and parameters, files that cannot be read or
# written, invalid files and designs that cannot be made.
import errno
import os

import numpy as np
import pytest

import vellum
from conftest import make_picture

PICTURE = make_picture(8, 9)
TAPS = [0.25, 0.5, 0.25]

# (call, exception, text the message holds)
BAD_CALLS = [
    (lambda: vellum.apply_fir(PICTURE.astype(np.float32), TAPS), TypeError, "uint8, not float32"),
    (lambda: vellum.apply_fir(PICTURE.astype(np.int8), TAPS), TypeError, "uint8"),
    (lambda: vellum.apply_fir("picture", TAPS), TypeError, "uint8"),
    (lambda: vellum.apply_fir(PICTURE[..., 0], TAPS), ValueError, "(H, W, 3) or (H, W, 4), not (8, 9)"),
    (lambda: vellum.apply_fir(PICTURE[..., :2], TAPS), ValueError, "not (8, 9, 2)"),
    (lambda: vellum.apply_fir(PICTURE[:0], TAPS), ValueError, "the picture has no pixels (9 x 0)"),
    (lambda: vellum.apply_fir(np.broadcast_to(PICTURE[:1, :1], (70000, 1, 3)), TAPS), ValueError,
     "too large"),
    (lambda: vellum.apply_fir(PICTURE, [0.5, 0.5]), ValueError, "at least 3 coefficients (2 given)"),
    (lambda: vellum.apply_fir(PICTURE, [[1.0, 2.0, 3.0]]), ValueError, "one-dimensional"),
    (lambda: vellum.apply_fir(PICTURE, [0.2, float("nan"), 0.2]), ValueError, "finite"),
    (lambda: vellum.apply_fir(PICTURE, "0.25 0.5 0.25"), TypeError, "sequence of numbers"),
    (lambda: vellum.apply_fir(PICTURE, [0.2, "x", 0.2]), TypeError, "sequence of numbers"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, matrix="hsv"), ValueError, 'matrix expects "rgb" or "yuv"'),
    (lambda: vellum.apply_fir(PICTURE, TAPS, channels="Y"), ValueError, "letters among R G B"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, matrix="yuv", channels="R"), ValueError, "letters among Y U V"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, channels=3), TypeError, "channels"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, direction="up"), ValueError, 'direction expects "rows"'),
    (lambda: vellum.apply_fir(PICTURE, TAPS, filtered=1e39), ValueError, "filtered expects a finite"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, original=float("inf")), ValueError, "original expects"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, threads=0), ValueError, "from 1 to 64"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, threads=2**70), ValueError, "from 1 to 64"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, threads="2"), TypeError, "threads"),
    (lambda: vellum.apply_fir(PICTURE, TAPS, "rgb"), TypeError, "incompatible function arguments"),
    (lambda: vellum.median(PICTURE, 4), ValueError, "odd length from 3 to 33, not 4"),
    (lambda: vellum.median(PICTURE, 35), ValueError, "odd length from 3 to 33"),
    (lambda: vellum.coring(PICTURE, (1, 2)), ValueError, "three numbers"),
    (lambda: vellum.coring(PICTURE, (1, 2, 256)), ValueError, "from 0 to 255, not 256"),
    (lambda: vellum.swap(PICTURE, "none"), ValueError, "Nothing selected"),
    (lambda: vellum.swap(PICTURE, "br"), ValueError, 'pair expects "rb"'),
    (lambda: vellum.write_filter("unused.txt", [0.5, float("inf"), 0.5]), ValueError, "finite"),
    (lambda: vellum.write_filter("unused.txt", TAPS, comments=["two\nlines"]), ValueError, "line ends"),
    (lambda: vellum.read_picture(42), TypeError, "os.PathLike"),
    (lambda: vellum.design("sinc:taps=3"), ValueError, 'unknown design type "sinc"'),
    (lambda: vellum.design("lowpass:taps=30,cutoff=0.2"), ValueError, "taps must be odd"),
    (lambda: vellum.design_lowpass(30, 0.2), ValueError, "odd number of taps"),
    (lambda: vellum.design_lowpass(31, 0.7), ValueError, "between 0 and 0.5 cycles/sample (0.7 given)"),
    (lambda: vellum.design_lowpass(1003, 0.2), ValueError, "at most 1001 taps"),
    (lambda: vellum.design_lowpass(31, 0.2, window="kaiser"), ValueError, "window=kaiser needs beta="),
    (lambda: vellum.design_lowpass(31, 0.2, beta=5), ValueError, "beta goes with window=kaiser only"),
    (lambda: vellum.design_lowpass(31, 0.2, window="gauss"), ValueError, "window expects rect"),
    (lambda: vellum.design_bandpass(31, 0.3, 0.2), ValueError, "must lie below the high edge"),
    (lambda: vellum.design_kaiser_lowpass(0.2, 0.1, 60), ValueError, "pass-band edge must lie below"),
    (lambda: vellum.design_equiripple(31, [0, 0.1, 0.2], [1]), ValueError, "edges in pairs"),
    (lambda: vellum.design_gaussian(0.1), ValueError, "has a single tap"),
    (lambda: vellum.design_gaussian(1.0, taps=0), ValueError, "taps must be odd"),
    (lambda: vellum.design_unsharp(1.0, 5000), ValueError, "amount must lie between"),
    (lambda: vellum.design_lowpass(31, 0.2, bits=10), ValueError, "fixed point needs both bits= and fraction="),
    (lambda: vellum.design_gaussian(1.0, rounding="floor"), ValueError, "fixed point needs both"),
    (lambda: vellum.design_box(5, bits=8, fraction=4, rounding="up"), ValueError, "rounding expects nearest, floor or zero"),
    (lambda: vellum.design_box(5, bits=33, fraction=4), ValueError, "Fixed point needs 2 to 32 bits"),
    (lambda: vellum.design("box:taps=5,bits=8,fraction=31"), ValueError, "0 to 30 fraction bits"),
    (lambda: vellum.design_box(5, bits=8, fraction=4, keepsum="no"), TypeError, "incompatible function arguments"),
    (lambda: vellum.quantize(TAPS, 1, 0), ValueError, "Fixed point needs 2 to 32 bits"),
    (lambda: vellum.quantize(TAPS, 8, 4, rounding="up"), ValueError, "rounding expects"),
    (lambda: vellum.quantize([0.5, 0.5], 8, 4), ValueError, "at least 3 coefficients"),
    (lambda: vellum.quantize([0.25, 0.4, 0.25], 8, 0), ValueError, "Every tap rounds to 0 with 0 fraction bits"),
    (lambda: vellum.export_taps("unused.h", TAPS, "xml"), ValueError, "format expects txt, csv, c or coe"),
    (lambda: vellum.export_taps("unused.h", TAPS, "c:31"), ValueError, "format expects :F with F from 0 to 30"),
    (lambda: vellum.export_taps("unused.h", [0.1, float("nan"), 0.1]), ValueError, "finite"),
    (lambda: vellum.spectrum(PICTURE.astype(np.float32)), TypeError, "uint8"),
    (lambda: vellum.spectrum(PICTURE, channels=""), ValueError, "at least one channel"),
    (lambda: vellum.spectrum(PICTURE, matrix="yuv", channels="G"), ValueError, "letters among Y U V"),
    (lambda: vellum.spectrum(PICTURE, direction="diagonal"), ValueError, 'direction expects "rows"'),
    (lambda: vellum.spectrum(PICTURE, threads=65), ValueError, "from 1 to 64"),
    (lambda: vellum.compare(PICTURE, PICTURE[..., 0]), ValueError, "(H, W, 3) or (H, W, 4)"),
    (lambda: vellum.compare(PICTURE, "reference"), TypeError, "uint8"),
    (lambda: vellum.compare(PICTURE, PICTURE, threads=0), ValueError, "from 1 to 64"),
]


@pytest.mark.parametrize("call,exception,text", BAD_CALLS, ids=[case[2] for case in BAD_CALLS])
def test_bad_arguments_raise_with_a_reason(call, exception, text):
    with pytest.raises(exception) as raised:
        call()
    assert text in str(raised.value)


def test_files_that_cannot_be_read_raise_oserror_with_the_path(tmp_path):
    missing = tmp_path / "missing.png"
    with pytest.raises(FileNotFoundError) as raised:
        vellum.read_picture(missing)
    assert raised.value.errno == errno.ENOENT and raised.value.filename == str(missing)
    assert raised.value.strerror == f"Error decoding missing.png Decoder error: Opening {missing} failed"
    with pytest.raises(IsADirectoryError):
        vellum.picture_info(tmp_path)
    with pytest.raises(FileNotFoundError):
        vellum.read_filter(tmp_path / "missing.txt")
    with pytest.raises(IsADirectoryError):
        vellum.read_filter(tmp_path)


def test_invalid_files_raise_valueerror_with_the_programs_text(tmp_path):
    (tmp_path / "notes.png").write_text("not a picture at all\n")
    with pytest.raises(ValueError, match="^Error decoding notes.png Decoder error: Unknown file type.$"):
        vellum.read_picture(tmp_path / "notes.png")
    (tmp_path / "two.txt").write_text("0.5000\n0.5000\n")
    with pytest.raises(ValueError, match="^Invalid filter specification$"):
        vellum.read_filter(tmp_path / "two.txt")


def test_failed_saves_raise_and_leave_the_old_file(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        vellum.write_picture(tmp_path / "no-folder" / "a.png", PICTURE)
    assert raised.value.filename == str(tmp_path / "no-folder" / "a.png")
    assert raised.value.strerror.startswith("Error saving a.png: ")
    with pytest.raises(IsADirectoryError):
        vellum.write_filter(tmp_path, TAPS)
    with pytest.raises(FileNotFoundError) as raised:
        vellum.export_taps(tmp_path / "no-folder" / "taps.h", TAPS, "c")
    assert raised.value.strerror.startswith(f"Could not write {tmp_path / 'no-folder' / 'taps.h'}: ")
    if os.geteuid() != 0:  # root writes anywhere
        locked = tmp_path / "locked"
        locked.mkdir()
        (locked / "old.bmp").write_bytes(b"old")
        locked.chmod(0o500)
        (locked / "old.bmp").chmod(0o400)
        try:
            with pytest.raises(OSError) as raised:
                vellum.write_picture(locked / "old.bmp", PICTURE)
            assert raised.value.filename == str(locked / "old.bmp")
            assert (locked / "old.bmp").read_bytes() == b"old"
        finally:
            locked.chmod(0o700)
