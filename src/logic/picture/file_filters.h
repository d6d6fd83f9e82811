// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

// The filter strings of every Open and Save dialog, in one table.

// Load Picture and Load and Mix; Save Picture.
inline constexpr const char* kPictureOpenFilter =
    "All Supported Files|*.jpg; *.bmp; *.tif; *.png; *.pcx|JPEG (.jpg)|*.jpg|BMP (.bmp)|*.bmp|"
    "TIFF (.tif)|*.tif|PNG (.png)|*.png|PCX (.pcx)|*.pcx|All Files (*.*)|*.*||";
inline constexpr const char* kPictureSaveFilter =
    "JPEG (.jpg)|*.jpg|BMP (.bmp)|*.bmp|TIFF (.tif)|*.tif|PNG (.png)|*.png||";

// Select Filter.
inline constexpr const char* kFilterOpenFilter =
    "Filter Logfiles (*.txt;*.log)|*.txt; *.log|All Files (*.*)|*.*||";

// Save Project and Load Project.
inline constexpr const char* kProjectFilter = "Vellum Project (*.vlp)|*.vlp||";

// The filter designer's Use and Save As.
inline constexpr const char* kDesignedFilterSaveFilter =
    "Filter Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The filter designer's Export and Import of tap lists.
inline constexpr const char* kTapExportFilter =
    "C Header (*.h)|*.h|COE File (*.coe)|*.coe|CSV File (*.csv)|*.csv|Text, One Tap a Line "
    "(*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr const char* kTapImportFilter =
    "Tap Lists (*.txt;*.csv;*.h;*.c;*.coe)|*.txt;*.csv;*.h;*.c;*.coe|All Files (*.*)|*.*||";

}  // namespace vellum
