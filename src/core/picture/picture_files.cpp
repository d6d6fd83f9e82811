// SPDX-License-Identifier: MIT
#include "core/picture/picture_files.h"

#include <algorithm>
#include <cctype>

#include "core/common/file_io.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_formats.h"
#include "core/picture/text_exception.h"

namespace vellum {

namespace {

// Every reader failure passes through here, so the thrown text always starts with "Decoder error:
// " and ends with a newline; being noreturn, callers need no return after a call.
[[noreturn]] void ThrowDecoderError(int code, const std::string& reason) {
    throw CTextException(code, "Decoder error: " + reason + "\n");
}

// The metafile test looks at the file's own name, not at the folders above it.
bool NamesMetafile(const std::string& path) {
    // Only the part after the last slash or backslash is tested, so "d/Chart.Wmf" gives
    // "Chart.Wmf", upper-cased to "CHART.WMF", which matches.
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The cast to unsigned char keeps std::toupper away from negative char values, which it does
    // not accept.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name.find(".WMF") != std::string::npos || name.find(".EMF") != std::string::npos;
}

}  // namespace

// Both routes end either in a decoder filling `bitmap` or in a throw; no failure returns normally.
void PictureReader::ReadFile(const std::string& path, Bitmap& bitmap) {
    FileBytes bytes;
    std::string why;
    // Built once, this text is the message for every access failure below; the reason in `why`
    // never reaches the exception.
    const std::string openingFailed = "Opening " + path + " failed";
    // For paths IsReadOnce accepts, the file is read in one go under the same size cap, and
    // ReadMemory does the name test and recognition.
    if (IsReadOnce(path)) {
        if (!ReadWholeFile(path, kMaxInputFileBytes, bytes, why)) {
            ThrowDecoderError(kErrorFileAccess, openingFailed);
        }
        ReadMemory(bytes.data(), bytes.size(), path, bitmap);
        return;
    }
    // Recognition needs only the file's start. A format that reads from disk
    // piece by piece takes over from there; any other gets the whole file.
    InputFile file;
    // A file already larger than kMaxInputFileBytes when opened is refused with the same access
    // text as one that cannot be opened.
    if (!file.Open(path, why) || file.SizeWhenOpened() > kMaxInputFileBytes) {
        ThrowDecoderError(kErrorFileAccess, openingFailed);
    }
    // Read may deliver fewer bytes than asked, for example for a short file, so the buffer is
    // trimmed to `got` and recognition sees only bytes really read.
    bytes.resize(kPictureStartBytes);
    std::size_t got = 0;
    if (!file.Read(bytes.data(), bytes.size(), got, why)) {
        ThrowDecoderError(kErrorFileAccess, openingFailed);
    }
    bytes.resize(got);
    // A metafile name skips recognition. For "x.wmf", `format` is null, the rest is read, and
    // ReadMemory then throws kErrorUnknownFileType with kUnknownFileType.
    const PictureFormat* format =
        NamesMetafile(path) ? nullptr : RecognisePicture(bytes.data(), got);
    // In the table only BMP and PNG have a readFile; they continue from the open file, positioned
    // just after the start bytes.
    if (format != nullptr && format->readFile != nullptr) {
        if (!format->readFile(file, bytes, bitmap, why)) {
            ThrowDecoderError(kErrorDecoding, why);
        }
        return;
    }
    // The same cap applies to the whole file; ReadMemory then recognises the bytes a second time.
    if (!file.ReadRest(bytes, kMaxInputFileBytes, why)) {
        ThrowDecoderError(kErrorFileAccess, openingFailed);
    }
    ReadMemory(bytes.data(), bytes.size(), path, bitmap);
}

// There are three failures: no format gives the unknown-type code and text; a recognised format
// with no reader (GIF, PICT) gives the same code with its refusal text; a decoder that returns
// false gives kErrorDecoding with its reason.
void PictureReader::ReadMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                               Bitmap& bitmap) {
    // Metafiles are known by name alone, before any content test.
    const PictureFormat* format = NamesMetafile(name) ? nullptr : RecognisePicture(data, size);
    if (format == nullptr) {
        ThrowDecoderError(kErrorUnknownFileType, kUnknownFileType);
    }
    if (format->read == nullptr) {
        ThrowDecoderError(kErrorUnknownFileType, format->refusal);
    }
    std::string why;
    if (!format->read(data, size, bitmap, why)) {
        ThrowDecoderError(kErrorDecoding, why);
    }
}

FileBytes EncodePicture(PictureEncoder encode, const Bitmap& bitmap) {
    FileBytes file;
    std::string why;
    if (!encode(bitmap, file, why)) {
        // This is thrown directly, not through ThrowDecoderError, so there is no "Decoder error"
        // prefix.
        throw CTextException(kErrorEncoding, why);
    }
    return file;
}

void WritePictureFile(const std::string& path, PictureEncoder encode, const Bitmap& bitmap,
                      const char* fileFailure) {
    // Encoding comes first: if it throws, WriteFileReplacing is never called and nothing on disk
    // is touched.
    const FileBytes file = EncodePicture(encode, bitmap);
    std::string why;
    if (!WriteFileReplacing(path, file, why)) {
        // The reason is always the save's own `why`, even when `fileFailure` replaces the text.
        throw CTextException(kErrorFileAccess, fileFailure != nullptr ? fileFailure : why, why);
    }
}

}  // namespace vellum
