# SPDX-License-Identifier: MIT
"""Vellum from Python: the program's exact filter engine, its filter designs
and its picture files, for NumPy arrays.

Pictures are uint8 arrays of shape (H, W, 3) in RGB order or (H, W, 4) in
RGBA order. Every pass gives the bytes vellum-cli gives for the same
settings, bit for bit; the long ones run on the program's worker threads
without the GIL. Bad input raises TypeError or ValueError, a file that
cannot be read or written OSError, each with the program's own text.

    import vellum
    photo = vellum.read_picture("photo.jpg")[..., :3]
    taps = vellum.design_gaussian(1.5)
    soft = vellum.apply_fir(photo, taps, direction="columns")
    vellum.write_picture("soft.png", soft)

spectrum() and compare() measure pictures as --spectrum and --compare do;
bits= and fraction= on any design make its taps integers, as the design
text's keys do. help(vellum.apply_fir) and the other functions' help say
the rest.
"""

from ._vellum import (
    DesignWarning,
    apply_fir,
    compare,
    coring,
    design,
    design_bandpass,
    design_bandstop,
    design_box,
    design_equiripple,
    design_gaussian,
    design_highpass,
    design_kaiser_highpass,
    design_kaiser_lowpass,
    design_lowpass,
    design_unsharp,
    export_taps,
    median,
    picture_info,
    quantize,
    read_filter,
    read_picture,
    response,
    spectrum,
    swap,
    write_filter,
    write_picture,
)

__all__ = [
    "DesignWarning",
    "apply_fir",
    "compare",
    "coring",
    "design",
    "design_bandpass",
    "design_bandstop",
    "design_box",
    "design_equiripple",
    "design_gaussian",
    "design_highpass",
    "design_kaiser_highpass",
    "design_kaiser_lowpass",
    "design_lowpass",
    "design_unsharp",
    "export_taps",
    "median",
    "picture_info",
    "quantize",
    "read_filter",
    "read_picture",
    "response",
    "spectrum",
    "swap",
    "write_filter",
    "write_picture",
]
