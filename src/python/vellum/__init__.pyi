# SPDX-License-Identifier: MIT
# Type stubs of the package vellum, for editors and type checkers.
import os
from typing import Literal, Sequence, TypedDict, overload

import numpy as np
import numpy.typing as npt

_Picture = npt.NDArray[np.uint8]
_Taps = npt.NDArray[np.float64]
_Planes = npt.NDArray[np.float32]
_TapsLike = npt.ArrayLike
_Path = str | os.PathLike[str]
_Matrix = Literal["rgb", "yuv"]
_Direction = Literal["rows", "columns"]
_Window = Literal["rect", "hann", "hamming", "blackman", "kaiser"]
_Rounding = Literal["nearest", "floor", "zero"]
_Doubles = npt.NDArray[np.float64]

class DesignWarning(UserWarning): ...

class PictureInfo(TypedDict):
    width: int
    height: int
    format: str
    has_alpha: bool

class ChannelComparison(TypedDict):
    mse: float
    psnr: float
    ssim: float

# Keys "R", "G", "B".
Comparison = dict[str, ChannelComparison]

def read_picture(path: _Path) -> _Picture: ...
def picture_info(path: _Path) -> PictureInfo: ...
def write_picture(path: _Path, picture: npt.ArrayLike, has_alpha: bool | None = None) -> None: ...
@overload
def apply_fir(
    picture: npt.ArrayLike,
    taps: _TapsLike,
    *,
    matrix: _Matrix = "rgb",
    channels: str | None = None,
    direction: _Direction = "rows",
    erase_unchecked: bool = False,
    original: float = 0.0,
    filtered: float = 1.0,
    threads: int | None = None,
    planes: Literal[False] = False,
) -> _Picture: ...
@overload
def apply_fir(
    picture: npt.ArrayLike,
    taps: _TapsLike,
    *,
    matrix: _Matrix = "rgb",
    channels: str | None = None,
    direction: _Direction = "rows",
    erase_unchecked: bool = False,
    original: float = 0.0,
    filtered: float = 1.0,
    threads: int | None = None,
    planes: Literal[True],
) -> tuple[_Picture, _Planes]: ...
def median(
    picture: npt.ArrayLike,
    size: int,
    *,
    matrix: _Matrix = "rgb",
    channels: str | None = None,
    direction: _Direction = "rows",
    threads: int | None = None,
) -> _Picture: ...
def coring(
    picture: npt.ArrayLike,
    thresholds: Sequence[int],
    *,
    matrix: _Matrix = "rgb",
    threads: int | None = None,
) -> _Picture: ...
def swap(picture: npt.ArrayLike, pair: Literal["rb", "rg", "gb", "none"]) -> _Picture: ...
def spectrum(
    picture: npt.ArrayLike,
    *,
    matrix: _Matrix = "rgb",
    direction: _Direction = "rows",
    channels: str | None = None,
    threads: int | None = None,
) -> dict[str, _Doubles]: ...
def compare(
    picture: npt.ArrayLike, reference: npt.ArrayLike, *, threads: int | None = None
) -> Comparison: ...
def read_filter(path: _Path) -> _Taps: ...
def write_filter(path: _Path, taps: _TapsLike, comments: Sequence[str] = ()) -> None: ...
def response(
    taps: _TapsLike,
) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
def quantize(
    taps: _TapsLike,
    bits: int,
    fraction: int,
    *,
    rounding: _Rounding = "nearest",
    keepsum: bool = True,
) -> tuple[npt.NDArray[np.int64], list[str]]: ...
def export_taps(path: _Path, taps: _TapsLike, format: str = "txt") -> None: ...
def design(text: str) -> _Taps: ...
def design_lowpass(
    taps: int,
    cutoff: float,
    window: _Window = "hamming",
    beta: float | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_highpass(
    taps: int,
    cutoff: float,
    window: _Window = "hamming",
    beta: float | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_bandpass(
    taps: int,
    low: float,
    high: float,
    window: _Window = "hamming",
    beta: float | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_bandstop(
    taps: int,
    low: float,
    high: float,
    window: _Window = "hamming",
    beta: float | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_kaiser_lowpass(
    pass_edge: float,
    stop_edge: float,
    attenuation: float,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_kaiser_highpass(
    pass_edge: float,
    stop_edge: float,
    attenuation: float,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_equiripple(
    taps: int,
    bands: Sequence[float],
    gains: Sequence[float],
    weights: Sequence[float] | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_box(
    taps: int,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_gaussian(
    sigma: float,
    taps: int | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
def design_unsharp(
    sigma: float,
    amount: float,
    taps: int | None = None,
    *,
    bits: int | None = None,
    fraction: int | None = None,
    rounding: _Rounding | None = None,
    keepsum: bool | None = None,
) -> _Taps: ...
