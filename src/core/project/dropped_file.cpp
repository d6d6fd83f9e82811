// SPDX-License-Identifier: MIT
#include "core/project/dropped_file.h"

#include <string_view>
#include <vector>

#include "core/common/file_io.h"
#include "core/picture/picture_formats.h"
#include "core/project/project_file.h"

namespace vellum {

namespace {

bool LooksLikeText(std::string_view head) {
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        // Allowed bytes are tab through carriage return (0x09 to 0x0D) and 0x20 upward, including
        // bytes of 0x80 and above. Any other control byte, zero included, marks the head as not
        // text. An empty head counts as text.
        if (byte < 0x09 || (byte > 0x0D && byte < 0x20)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DroppedKind ClassifyDroppedFile(const std::uint8_t* head, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(head), size);
    // Picture recognition is tried before the text test. Anything recognised, and anything not
    // text, is treated as a picture.
    if (RecognisePicture(head, size) != nullptr || !LooksLikeText(text)) {
        return DroppedKind::kPicture;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Lines are split only at '\n', so a '\r' before it stays in the line passed on. A last
        // line without a newline is tested as well. The first accepted line decides.
        if (IsProjectSettingLine(text.substr(start, end - start))) {
            return DroppedKind::kProject;
        }
        start = end + 1;
    }
    return DroppedKind::kFilter;
}

DroppedKind ClassifyDroppedPath(const std::string& path) {
    FileBytes head;
    std::string why;
    // A head that cannot be read is classed as a picture, leaving the failure to the picture path.
    if (!ReadFileStart(path, kDroppedFileHeadBytes, head, why)) {
        return DroppedKind::kPicture;
    }
    return ClassifyDroppedFile(head.data(), head.size());
}

}  // namespace vellum
