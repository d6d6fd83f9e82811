// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/picture/bitmap.h"

// One decoder per format, each reading a whole file from memory into a
// Bitmap at 32 bits a pixel (blue, green, red, alpha; row table entry 0 the
// top row). A decoder returns false with a reason that says what is wrong;
// only PictureReader turns that reason into a CTextException. No decoder
// reads past the end of its bytes, allocates before checking the size
// against the picture budget (picture_limits.h), or lets a library's error
// escape by longjmp past a C++ frame.
bool ReadBmp(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadPcx(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadJpeg(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadPng(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadTiff(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
// Two of the further types the recognition table names.
bool ReadTga(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
bool ReadPgm(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why);
