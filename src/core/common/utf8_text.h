// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts are UTF-8. A well-formed sequence is one character; every byte that
// is not part of one (a file name on disk may hold any bytes) counts as a
// character of its own, so counting and cutting never fail.

// The number of characters in `text`.
std::size_t CharacterCount(std::string_view text);

// The byte offset at which character `index` begins; the size of `text` when
// it has no more characters than that.
std::size_t CharacterOffset(std::string_view text, std::size_t index);

// The first `count` characters of `text`, and all but its first `count`.
std::string FirstCharacters(std::string_view text, std::size_t count);
std::string WithoutFirstCharacters(std::string_view text, std::size_t count);
