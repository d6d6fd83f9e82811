// SPDX-License-Identifier: MIT
#include "core/design/tap_import.h"

#include <cmath>
#include <cstring>

#include "core/common/decimal_number.h"
#include "core/common/file_io.h"
#include "core/design/design_params.h"
#include "core/design/fixed_point.h"

namespace vellum {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first case-blind occurrence of `word` in [begin, end), or end.
const char* FindWord(const char* begin, const char* end, const char* word) {
    // Only the file's bytes are lowered, so `word` must be given in lower case: "CoefData" in a
    // file matches "coefdata", but a `word` holding a capital letter never matches anything.
    const std::size_t length = std::strlen(word);
    // "p + length <= end" keeps every compare inside the range; a word longer than the range
    // returns end at once.
    for (const char* p = begin; p + length <= end; ++p) {
        std::size_t i = 0;
        while (i < length && Lower(p[i]) == word[i]) {
            ++i;
        }
        if (i == length) {
            return p;
        }
    }
    return end;
}

const char* SkipBlanks(const char* p, const char* end) {
    // Only space, tab, CR and LF are skipped; unlike IsSeparator, a form feed, vertical tab or
    // comma stops it.
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
        ++p;
    }
    return p;
}

int LineOf(const char* data, const char* at) {
    // Counts the line feeds before `at`, so a byte on the first line gives 1; a CR alone does not
    // start a new line.
    int line = 1;
    for (const char* p = data; p < at; ++p) {
        line += *p == '\n';
    }
    return line;
}

// A token as a message shows it: printable, and not too long to read.
std::string Shown(const char* begin, const char* end) {
    std::string text;
    // Example: a 45-byte token shows its first 40 bytes followed by "...", and a tab or any byte
    // outside 0x20..0x7e shows as "?".
    for (const char* p = begin; p < end && text.size() < 40; ++p) {
        text += *p >= 0x20 && *p < 0x7f ? *p : '?';
    }
    return end - begin > 40 ? text + "..." : text;
}

bool IsSeparator(char c) {
    // A comma counts as a blank, so "1, 2,,3" reads three numbers and empty fields are skipped.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == ',';
}

class ListReader {
  public:
    // The reader keeps references to the caller's vector and message, so it must not outlive them;
    // `data` is the start of the whole file, so line numbers count from there even when Read
    // covers only a slice.
    ListReader(const char* data, std::vector<double>& taps, std::string& why)
        : m_data(data), m_taps(taps), m_why(why) {}

    // The numbers of [begin, end); `semicolonComments` for plain lists.
    bool Read(const char* begin, const char* end, bool semicolonComments) {
        const char* p = begin;
        while (p < end) {
            if (IsSeparator(*p)) {
                ++p;
            } else if (*p == '#' || (semicolonComments && *p == ';') ||
                       (*p == '/' && p + 1 < end && p[1] == '/')) {
                // The comment stops before the line feed, which the next pass skips as a
                // separator.
                while (p < end && *p != '\n') {
                    ++p;
                }
            } else if (*p == '/' && p + 1 < end && p[1] == '*') {
                const char* close = FindWord(p + 2, end, "*/");
                p = close == end ? end : close + 2;
            } else {
                const char* start = p;
                // A token ends at a separator or where a comment starts, so "0.25//half" gives the
                // token "0.25" followed by a comment.
                while (p < end && !IsSeparator(*p) && *p != '#' &&
                       !(semicolonComments && *p == ';') &&
                       !(*p == '/' && p + 1 < end && (p[1] == '/' || p[1] == '*'))) {
                    ++p;
                }
                if (!Take(start, p)) {
                    return false;
                }
            }
        }
        return true;
    }

  private:
    bool Take(const char* begin, const char* end) {
        double value = 0.0;
        // The place is built before parsing so every message names the line and at most 40 shown
        // bytes of the token.
        const std::string where =
            "line " + std::to_string(LineOf(m_data, begin)) + ": \"" + Shown(begin, end) + "\"";
        if (!ParseDecimalWhole(begin, end, value)) {
            m_why = where + " is not a number";
            return false;
        }
        // A token that parses to an infinite or NaN value is refused here.
        if (!std::isfinite(value)) {
            m_why = where + " is too large";
            return false;
        }
        // Checked before the push, so the list never holds more than kMaxDesignTaps, and the
        // message names the first number past the limit.
        if (m_taps.size() >= static_cast<std::size_t>(kMaxDesignTaps)) {
            m_why = "more than " + std::to_string(kMaxDesignTaps) + " numbers (" + where +
                    " is one too many); a design has at most " + std::to_string(kMaxDesignTaps) +
                    " taps";
            return false;
        }
        m_taps.push_back(value);
        return true;
    }

    const char* m_data;
    std::vector<double>& m_taps;
    std::string& m_why;
};

// The COE list: "coefdata" "=" numbers ";". False with `why` when the file
// says another radix.
bool CoeList(const char* data, const char* end, const char* keyword, const char*& begin,
             const char*& stop, std::string& why) {
    // The search covers the whole file, not only the text before "coefdata"; a "radix" with no "="
    // after it is not checked.
    const char* radix = FindWord(data, end, "radix");
    if (radix != end) {
        // 5 is the length of "radix".
        const char* p = SkipBlanks(radix + 5, end);
        if (p < end && *p == '=') {
            p = SkipBlanks(p + 1, end);
            const char* digits = p;
            while (p < end && *p >= '0' && *p <= '9') {
                ++p;
            }
            // Only the exact digits "10" pass: "16", "010" or nothing after "=" is refused.
            if (std::string(digits, p) != "10") {
                why = "line " + std::to_string(LineOf(data, radix)) + ": radix " +
                      Shown(digits, p) + " is not read; only radix=10 is";
                return false;
            }
        }
    }
    // 8 is the length of "coefdata".
    const char* p = SkipBlanks(keyword + 8, end);
    if (p == end || *p != '=') {
        why = "line " + std::to_string(LineOf(data, keyword)) + ": \"coefdata\" has no \"=\"";
        return false;
    }
    begin = p + 1;
    // The list ends at the first ";" after the "="; without one it runs to the end of the file.
    stop = static_cast<const char*>(std::memchr(begin, ';', static_cast<std::size_t>(end - begin)));
    stop = stop ? stop : end;
    return true;
}

}  // namespace

bool ParseTapList(const char* data, std::size_t size, std::vector<double>& taps, std::string& why) {
    // Numbers go into a local vector, so `taps` is left untouched on every failure.
    std::vector<double> read;
    ListReader reader(data, read, why);
    const char* end = data + size;
    // A "coefdata" anywhere, in any case, makes the file COE even when it also holds braces; only
    // without it does the first "{" mark C source, and with neither the whole file is a plain
    // list.
    const char* coefdata = FindWord(data, end, "coefdata");
    const char* brace = static_cast<const char*>(std::memchr(data, '{', size));
    bool ok = false;
    if (coefdata != end) {
        const char* begin = nullptr;
        const char* stop = nullptr;
        // ";" is no comment here, since the COE range already stops before its ";".
        ok = CoeList(data, end, coefdata, begin, stop, why) && reader.Read(begin, stop, false);
    } else if (brace) {
        // The first "}" after the "{" closes the list.
        const char* close = static_cast<const char*>(
            std::memchr(brace, '}', static_cast<std::size_t>(end - brace)));
        if (!close) {
            why = "line " + std::to_string(LineOf(data, brace)) +
                  ": the list after \"{\" has no \"}\"";
            return false;
        }
        ok = reader.Read(brace + 1, close, false);
    } else {
        ok = reader.Read(data, end, true);
    }
    if (!ok) {
        return false;
    }
    // Example: "1, 2" fails with "holds 2 numbers; a filter needs at least 3".
    if (read.size() < 3) {
        why = "holds " + std::to_string(read.size()) + (read.size() == 1 ? " number" : " numbers") +
              "; a filter needs at least 3";
        return false;
    }
    taps = std::move(read);
    return true;
}

bool ImportTaps(const std::string& path, bool bySum, int fraction, std::vector<double>& taps,
                std::string& why) {
    // The scale is checked before the file is read, so a bad scale fails without touching the
    // file.
    if (fraction < 0 || fraction > kMaxFixedFraction) {
        why = "The scale's power of two must lie between 0 and " +
              std::to_string(kMaxFixedFraction) + " (" + std::to_string(fraction) + " given).";
        return false;
    }
    FileBytes bytes;
    std::string problem;
    // A file over kMaxTapFileBytes is refused by the read itself.
    if (!ReadWholeFile(path, kMaxTapFileBytes, bytes, problem)) {
        why = "Could not read the taps in " + path + ": " + problem;
        return false;
    }
    std::vector<double> read;
    if (!ParseTapList(reinterpret_cast<const char*>(bytes.data()), bytes.size(), read, problem)) {
        why = "The taps in " + path + " cannot be read: " + problem + ".";
        return false;
    }
    // Example: fraction 8 gives a divisor of 256, so a tap of 128 becomes 0.5.
    double divisor = std::ldexp(1.0, fraction);
    if (bySum) {
        divisor = 0.0;
        // Example: taps 1, 2, 1 sum to 4 and become 0.25, 0.5, 0.25, so the imported taps sum to
        // 1.
        for (double tap : read) {
            divisor += tap;
        }
        // Written as a negation so a NaN sum fails too, and a sum that overflows to infinity is
        // refused rather than dividing every tap to zero.
        if (!(divisor != 0.0 && std::isfinite(divisor))) {
            why = "The taps in " + path + " sum to " + (divisor == 0.0 ? "0" : "no finite number") +
                  ", so scale=sum cannot divide by their sum.";
            return false;
        }
    }
    for (double& tap : read) {
        tap /= divisor;
    }
    taps = std::move(read);
    return true;
}

}  // namespace vellum
