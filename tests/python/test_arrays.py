# SPDX-License-Identifier: MIT
# The binding's conversions: any array in, the caller's array untouched, the
# fourth channel carried through, the planes out, picture files against
# Pillow's reading and writing, and passes on several Python threads at once.
import multiprocessing
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest
from PIL import Image

import vellum
from conftest import make_picture

TAPS = vellum.design_gaussian(1.0)


def test_any_layout_of_the_same_pixels_gives_the_same_result():
    picture = make_picture(30, 40)
    expected = vellum.apply_fir(picture, TAPS, direction="columns")
    wide = np.zeros((30, 80, 5), np.uint8)
    wide[:, ::2, 1:4] = picture
    read_only = picture.copy()
    read_only.setflags(write=False)
    layouts = {
        "fortran order": np.asfortranarray(picture),
        "strided view": wide[:, ::2, 1:4],
        "read-only": read_only,
        "reversed rows, seen twice": picture[::-1][::-1],
        "channels last of a transpose": np.ascontiguousarray(picture.transpose(2, 0, 1)).transpose(1, 2, 0),
        "a Pillow picture": Image.fromarray(picture),
        "nested lists as uint8": np.array(picture.tolist(), np.uint8),
    }
    for name, layout in layouts.items():
        result = vellum.apply_fir(layout, TAPS, direction="columns")
        assert result.flags.c_contiguous and result.dtype == np.uint8, name
        np.testing.assert_array_equal(result, expected, err_msg=name)


def test_the_callers_array_is_never_written():
    picture = make_picture(12, 14, 4)
    before = picture.copy()
    vellum.apply_fir(picture, TAPS, erase_unchecked=True, channels="G")
    vellum.median(picture, 5)
    vellum.coring(picture, (50, 50, 50))
    vellum.swap(picture, "rb")
    np.testing.assert_array_equal(picture, before)


def test_the_fourth_channel_passes_through_and_three_channels_stay_three():
    rgba = make_picture(16, 20, 4)
    for result in (vellum.apply_fir(rgba, TAPS, matrix="yuv"), vellum.median(rgba, 3),
                   vellum.coring(rgba, (9, 9, 9)), vellum.swap(rgba, "gb")):
        assert result.shape == rgba.shape
        np.testing.assert_array_equal(result[..., 3], rgba[..., 3])
    rgb = vellum.apply_fir(rgba[..., :3], TAPS, matrix="yuv")
    np.testing.assert_array_equal(rgb, vellum.apply_fir(rgba, TAPS, matrix="yuv")[..., :3])


def test_swap_exchanges_the_named_bands():
    picture = make_picture(5, 6)
    np.testing.assert_array_equal(vellum.swap(picture, "rb"), picture[..., ::-1])
    np.testing.assert_array_equal(vellum.swap(picture, "rg"), picture[..., [1, 0, 2]])


def test_planes_are_the_filtered_samples_before_mixing():
    picture = make_picture(10, 11)
    result, planes = vellum.apply_fir(picture, [0.0, 1.0, 0.0], channels="R", erase_unchecked=True,
                                      planes=True)
    assert planes.shape == (3, 10, 11) and planes.dtype == np.float32
    np.testing.assert_array_equal(planes[0], picture[..., 0].astype(np.float32))
    assert not planes[1:].any()
    np.testing.assert_array_equal(result[..., 0], picture[..., 0])
    np.testing.assert_array_equal(vellum.apply_fir(picture, [0.0, 1.0, 0.0], channels="R",
                                                   erase_unchecked=True), result)
    _, yuv = vellum.apply_fir(picture, [0.0, 1.0, 0.0], matrix="yuv", planes=True)
    assert yuv[0].max() <= 255.0 and yuv[1].min() < 0.0  # luminance and a colour difference


@pytest.mark.parametrize("mode,extension", [("RGB", "png"), ("RGBA", "png"), ("RGB", "bmp"),
                                            ("RGBA", "tif"), ("RGB", "tif"), ("L", "png"),
                                            ("P", "png"), ("RGB", "pcx")])
def test_pictures_read_as_pillow_reads_them(tmp_path, mode, extension):
    # Only RGBA carries alpha: the reader ignores a palette's transparency.
    channels = 4 if mode == "RGBA" else 3
    source = Image.fromarray(make_picture(19, 27, channels, seed=7)).convert(mode)
    path = tmp_path / f"picture.{extension}"
    source.save(path)
    picture = vellum.read_picture(path)
    assert picture.shape == (19, 27, 4) and picture.dtype == np.uint8
    expected = np.asarray(Image.open(path).convert("RGBA"))
    np.testing.assert_array_equal(picture, expected)
    format_name = {"png": "PNG", "bmp": "BMP", "tif": "TIFF", "pcx": "PCX"}[extension]
    assert vellum.picture_info(path) == {"width": 27, "height": 19, "format": format_name,
                                         "has_alpha": mode == "RGBA"}


# Only PNG keeps the alpha channel; BMP and TIFF files hold the colours.
@pytest.mark.parametrize("channels,extension", [(3, "png"), (4, "png"), (3, "bmp"), (4, "bmp"),
                                                (3, "tif"), (4, "tif")])
def test_written_pictures_read_back_in_pillow(tmp_path, channels, extension):
    picture = make_picture(21, 17, channels, seed=9)
    path = tmp_path / f"out.{extension}"
    vellum.write_picture(path, picture)
    mode = "RGBA" if channels == 4 and extension == "png" else "RGB"
    np.testing.assert_array_equal(np.asarray(Image.open(path).convert(mode)),
                                  picture[..., :len(mode)])
    # Without alpha the fourth channel is not kept: a PNG comes out opaque.
    vellum.write_picture(tmp_path / "opaque.png", picture, has_alpha=False)
    assert np.asarray(Image.open(tmp_path / "opaque.png").convert("RGBA"))[..., 3].min() == 255


def test_a_jpeg_reads_as_pillow_reads_it(tmp_path):
    picture = make_picture(32, 48, seed=11)
    vellum.write_picture(tmp_path / "a.jpg", picture)
    read = vellum.read_picture(tmp_path / "a.jpg")
    assert read.shape == (32, 48, 4) and (read[..., 3] == 255).all()
    # Both decode with libjpeg, though not always with the same upsampling.
    pillow = np.asarray(Image.open(tmp_path / "a.jpg").convert("RGB")).astype(int)
    assert np.abs(read[..., :3] - pillow).mean() < 1
    assert vellum.picture_info(tmp_path / "a.jpg") == {"width": 48, "height": 32, "format": "JPEG",
                                                       "has_alpha": False}


def test_filter_files_round_trip_exactly(tmp_path):
    taps = np.array([1 / 3, -2.5e-17, 0.0, 1e300, -7.25])
    vellum.write_filter(tmp_path / "f.txt", taps, comments=["made by a test"])
    text = (tmp_path / "f.txt").read_text()
    assert text.startswith("; made by a test\n") and "-7.2500000000000000E+00\n" in text
    np.testing.assert_array_equal(vellum.read_filter(tmp_path / "f.txt"), taps)
    # Select Filter's rules: short lines skipped, the number read from the line's start.
    (tmp_path / "g.txt").write_bytes(b"; c\r\n1\r\n0.25 low\r\n0.5\r\n\r\n2.5E-001\r\n")
    np.testing.assert_array_equal(vellum.read_filter(str(tmp_path / "g.txt")), [0.25, 0.5, 0.25])


def test_passes_on_several_python_threads_at_once_match_one_at_a_time():
    picture = make_picture(300, 200)
    expected = vellum.apply_fir(picture, TAPS, direction="columns", matrix="yuv")
    results = [None] * 4

    def work(index):
        results[index] = vellum.apply_fir(picture, TAPS, direction="columns", matrix="yuv",
                                          threads=None if index % 2 else index + 1)

    workers = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    for result in results:
        np.testing.assert_array_equal(result, expected)


def blur_columns(picture):
    return vellum.apply_fir(picture, TAPS, direction="columns")


def test_processes_forked_after_a_pass_still_filter():
    picture = make_picture(200, 150)
    expected = blur_columns(picture)  # the worker threads exist before the fork
    with multiprocessing.get_context("fork").Pool(2) as pool:
        for result in pool.map(blur_columns, [picture] * 3):
            np.testing.assert_array_equal(result, expected)


# In a script of its own, since the child must end the way a program ends,
# through the interpreter's exit, where the engine's threads are ended.
BARE_FORK = textwrap.dedent("""
    import os, sys, time
    import numpy as np
    import vellum
    picture = np.arange(600 * 400 * 3, dtype=np.uint32).reshape(600, 400, 3).astype(np.uint8)
    taps = vellum.design_gaussian(1.0)
    # Passes long enough that the worker has started before the fork (under
    # the sanitizers, a thread still starting holds their allocator's lock).
    for _ in range(2):
        expected = vellum.apply_fir(picture, taps, direction="columns", threads=2)
    child = os.fork()
    if child == 0:
        result = vellum.apply_fir(picture, taps, direction="columns", threads=2)
        sys.exit(0 if np.array_equal(result, expected) else 1)
    for _ in range(3000):
        ended, status = os.waitpid(child, os.WNOHANG)
        if ended:
            sys.exit(os.waitstatus_to_exitcode(status))
        time.sleep(0.01)
    os.kill(child, 9)
    os.waitpid(child, 0)
    sys.exit(3)
""")


def test_a_bare_fork_child_filters_and_exits():
    done = subprocess.run([sys.executable, "-c", BARE_FORK], capture_output=True, text=True, timeout=120)
    assert done.returncode != 3, "the child did not end"
    assert done.returncode == 0, done.stderr
