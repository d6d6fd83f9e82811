// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a file dropped on the main dialog is, judged by its first bytes.
enum class DroppedKind { kPicture, kFilter, kProject };

// How many bytes from the start of a file the judgement looks at.
inline constexpr std::size_t kDroppedFileHeadBytes = 4096;

// A file the picture reader recognises by its content (picture_formats.h),
// or any file that is not text, is a picture, whose reader then judges it.
// A text whose lines include a setting line (";CM=1", ";MO=0.000000", ...)
// is a project; any other text a filter.
DroppedKind ClassifyDroppedFile(const std::uint8_t* head, std::size_t size);
// The same for the file at `path`; a file that cannot be read counts as a
// picture, so the picture reader says why.
DroppedKind ClassifyDroppedPath(const std::string& path);
