// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>

namespace vellum {

// The exception of picture reading, writing and the clipboard copy: a numeric
// code and a text. The command that called catches it and shows the text.
// Where the kit's text is a fixed one, the reason keeps the system's or the
// library's own words for what went wrong.
class CTextException : public std::exception {
  public:
    CTextException(int code, std::string text, std::string reason = std::string())
        : m_code(code), m_text(std::move(text)), m_reason(std::move(reason)) {}

    int GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }
    // Why it failed: the reason when one was given, else the text.
    const std::string& GetReason() const { return m_reason.empty() ? m_text : m_reason; }
    const char* what() const noexcept override { return m_text.c_str(); }

  private:
    int m_code;
    std::string m_text;
    std::string m_reason;
};

// Codes used with CTextException.
enum PictureErrorCode {
    kErrorFileAccess = 5,  // a file cannot be opened or created
    kErrorUnknownFileType = 8,
    kErrorNoMemory = 10,
    kErrorDecoding = 2,
    kErrorEncoding = 3,
};

}  // namespace vellum
