// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

// Filter strings of the picture Open and Save dialogs.
inline constexpr const char* kPictureOpenFilter =
    "All Supported Files|*.jpg; *.bmp; *.tif; *.png; *.pcx|JPEG (.jpg)|*.jpg|BMP (.bmp)|*.bmp|"
    "TIFF (.tif)|*.tif|PNG (.png)|*.png|PCX (.pcx)|*.pcx|All Files (*.*)|*.*||";
inline constexpr const char* kPictureSaveFilter =
    "JPEG (.jpg)|*.jpg|BMP (.bmp)|*.bmp|TIFF (.tif)|*.tif|PNG (.png)|*.png||";

}  // namespace vellum
