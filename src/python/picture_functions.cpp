// SPDX-License-Identifier: MIT
// Picture files: read into arrays, their facts, and arrays saved as Save
// Picture saves them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <new>
#include <optional>

#include "core/common/file_io.h"
#include "core/picture/picture_files.h"
#include "core/picture/picture_formats.h"
#include "core/picture/text_exception.h"
#include "logic/app/message_line.h"
#include "logic/picture/path_names.h"
#include "python/file_arguments.h"
#include "python/module_parts.h"
#include "python/picture_arrays.h"
#include "python/python_errors.h"

namespace py = pybind11;

namespace vellum::python {

namespace {

// Reads the file as Load Picture does; a refusal raises with the dialog's
// message on one line.
void ReadPictureFile(const std::string& path, Bitmap& bitmap) {
    // The refusal is kept and raised after the released block, so the Python exceptions are built
    // with the GIL held again.
    std::optional<CTextException> refusal;
    {
        py::gil_scoped_release released;
        try {
            // Decoding runs without the GIL, so other Python threads can run meanwhile.
            PictureReader().ReadFile(path, bitmap);
        } catch (const CTextException& error) {
            refusal = error;
        } catch (const std::bad_alloc&) {
            // bad_alloc is rethrown unchanged rather than made a refusal; pybind11 raises it as
            // MemoryError.
            throw;
        } catch (const std::exception& error) {
            // As Load Picture: any other failure of a reader is a refusal too.
            refusal = CTextException(kErrorDecoding, error.what());
        }
    }
    if (!refusal) {
        return;
    }
    // The name and the reader's text are joined by a line break and then flattened to one line.
    const std::string text =
        MessageOnOneLine("Error decoding " + FileNamePart(path) + "\r\n" + refusal->GetText());
    // The refusal code picks the Python exception: file access goes through RaiseFileError, no
    // memory becomes MemoryError, and anything else becomes ValueError.
    switch (refusal->GetCode()) {
        case kErrorFileAccess:
            RaiseFileError(path, FileUse::kRead, text);
        case kErrorNoMemory:
            throw NoMemory(text);
        default:
            throw py::value_error(text);
    }
}

py::array_t<std::uint8_t> ReadPicture(const py::object& file) {
    const std::string path = FilePath(file);
    Bitmap bitmap;
    ReadPictureFile(path, bitmap);
    // The array is always 4 channels, made with the GIL and filled without it.
    py::array_t<std::uint8_t> result = NewPictureArray(bitmap.GetHeight(), bitmap.GetWidth(), 4);
    std::uint8_t* out = result.mutable_data();
    {
        py::gil_scoped_release released;
        CopyFromBitmap(bitmap, 4, out);
    }
    return result;
}

py::dict PictureInfo(const py::object& file) {
    const std::string path = FilePath(file);
    Bitmap bitmap;
    ReadPictureFile(path, bitmap);
    // The file was read, so its start names the format that read it.
    FileBytes start;
    std::string why;
    const PictureFormat* format = nullptr;
    // If the file's start cannot be read again, format stays null and "format" is "" rather than
    // raising.
    if (ReadFileStart(path, kPictureStartBytes, start, why)) {
        format = RecognisePicture(start.data(), start.size());
    }
    py::dict info;
    info["width"] = bitmap.GetWidth();
    info["height"] = bitmap.GetHeight();
    info["format"] = format != nullptr ? py::str(format->name) : py::str("");
    info["has_alpha"] = bitmap.HasAlpha();
    return info;
}

void WritePicture(const py::object& file, const py::object& picture,
                  const py::object& hasAlphaArgument) {
    const std::string path = FilePath(file);
    const PictureView view = ViewPicture(picture);
    // With has_alpha None, a 4-channel array counts as having alpha and a 3-channel one does not.
    const bool hasAlpha =
        hasAlphaArgument.is_none() ? view.channels == 4 : hasAlphaArgument.cast<bool>();
    // The format is picked from the lower-cased extension while the GIL is still held.
    const PictureFormat& format = SaveFormatFor(LowerCaseExtension(path));
    std::optional<CTextException> failure;
    {
        py::gil_scoped_release released;
        Bitmap bitmap;
        // A NoMemory from CopyIntoBitmap is not caught here and leaves as MemoryError; only the
        // writer's CTextException is captured.
        CopyIntoBitmap(view, hasAlpha, bitmap);
        try {
            WritePictureFile(path, format.write, bitmap);
        } catch (const CTextException& error) {
            failure = error;
        }
    }
    if (!failure) {
        return;
    }
    // Save messages use ": " where read messages use a line break.
    const std::string text = "Error saving " + FileNamePart(path) + ": " + failure->GetText();
    // A file-access failure raises OSError through RaiseFileError; every other failure becomes
    // ValueError.
    if (failure->GetCode() == kErrorFileAccess) {
        RaiseFileError(path, FileUse::kWrite, text);
    }
    throw py::value_error(text);
}

}  // namespace

void AddPictureFunctions(py::module_& module) {
    using namespace pybind11::literals;
    // The three functions share FilePath's handling of the path argument. has_alpha is optional
    // for write_picture only.
    module.def("read_picture", &ReadPicture, "path"_a, Doc(R"(
Read a picture file (JPEG, BMP, TIFF, PNG, PCX and the other types Load
Picture reads, recognised by content) into a new uint8 array of shape
(H, W, 4) in RGBA order. The fourth channel is what the reader delivers:
the alpha channel where the file has one, else 255 for most files (a 32-bit
BMP keeps its fourth bytes, often 0); picture_info tells which.

Raises OSError (FileNotFoundError, IsADirectoryError) when the file cannot be
read and ValueError when it is not a picture the program reads, with the
program's message, e.g. "Error decoding a.png Decoder error: Unknown file
type.". Reads without the GIL.)"));

    module.def("picture_info", &PictureInfo, "path"_a, Doc(R"(
Facts of a picture file, read as read_picture reads it: a dict with "width",
"height", "format" (the reader's name, such as "JPEG" or "PNG") and
"has_alpha" (whether the fourth channel is the picture's alpha). Raises as
read_picture does.)"));

    module.def("write_picture", &WritePicture, "path"_a, "picture"_a, "has_alpha"_a = py::none(),
               Doc(R"(
Save an array as Save Picture saves a picture: the extension picks the format
(.jpg JPEG, .tif TIFF, .png PNG, anything else BMP), and the file is written
beside the target and renamed over it only when whole, so a failed save
leaves an old file as it was.

picture: uint8 array (H, W, 3) RGB or (H, W, 4) RGBA, any strides.
has_alpha: whether the fourth channel is alpha (a PNG keeps it; without
    alpha a PNG is fully opaque). None: True for (H, W, 4), False for
    (H, W, 3). For the bytes vellum-cli --save writes for a picture it
    loaded, pass picture_info(path)["has_alpha"] of that file.

Raises OSError when the file cannot be written and ValueError when the
picture cannot be encoded in that format.)"));
}

}  // namespace vellum::python
