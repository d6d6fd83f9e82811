// SPDX-License-Identifier: MIT
// JPEG files through libjpeg. The library reports a fatal error by calling
// error_exit, which must not return; ours longjmps back to DecodeJpeg. Every
// frame between that setjmp and the longjmp is libjpeg's C code, one of the
// callbacks below, DecodeJpeg or DecodeInBands, and none of them holds an
// object with a destructor, so the jump skips nothing that needs cleaning up.
// The band converter, which owns a thread, lives in ReadJpegBy's frame and is
// stopped there once DecodeJpeg has returned either way.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <exception>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/jpeg/jpeg_band_converter.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"
#include "core/picture/picture_limits.h"

namespace vellum {

namespace {

// A progressive file may hold any number of scans, each one a full pass over
// the coefficients; real files have a dozen or so. Beyond this many the file
// is refused rather than decoded for minutes.
constexpr int kMaxJpegScans = 1000;

// libjpeg's own working memory (the coefficient buffer of a progressive or
// multi-scan file, the row buffers) beyond the bitmap itself.
constexpr long kMaxJpegWorkingMemory = 1536L * 1024 * 1024;

// Below this many pixels starting a thread costs about as much as it saves.
constexpr unsigned long kMinPixelsInBands = 1UL << 16;

constexpr std::size_t kReasonSize = JMSG_LENGTH_MAX + 128;

struct JpegSession {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char reason[kReasonSize];
    bool created;
    // The end of the file is only an error when pixel data is missing: past
    // the headers, the first request beyond the end is noted here and the
    // decision waits (see OnMessage and EveryCoefficientArrived).
    bool inPixelData;
    bool sourceRanDry;
    char endedEarly[JMSG_LENGTH_MAX];
    bool componentScanned[MAX_COMPONENTS];
};

// client_data carries the session; jpeg_create_decompress keeps it.
JpegSession& SessionOf(j_common_ptr info) {
    return *static_cast<JpegSession*>(info->client_data);
}

[[noreturn]] void FailWith(JpegSession& session, const char* message) {
    std::snprintf(session.reason, sizeof session.reason, "%s", message);
    std::longjmp(session.jump, 1);
}

[[noreturn]] void FailWithLibraryMessage(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, message);
    FailWith(SessionOf(info), message);
}

[[noreturn]] void OnErrorExit(j_common_ptr info) {
    JpegSession& session = SessionOf(info);
    // Whatever goes wrong after the end of the file was reached comes from
    // the bytes that are missing.
    if (session.sourceRanDry) {
        FailWith(session, session.endedEarly);
    }
    if (info->err->msg_code == JERR_NO_BACKING_STORE) {
        std::snprintf(session.reason, sizeof session.reason,
                      "the JPEG picture needs more than %ld MB of working memory to decode",
                      kMaxJpegWorkingMemory / (1024 * 1024));
        std::longjmp(session.jump, 1);
    }
    FailWithLibraryMessage(info);
}

// Warnings are kept quiet, except where the file ends before its pixel data
// does: the library would otherwise fill the missing part with grey and
// succeed. Reaching the end is not yet that: the entropy decoder reads a few
// bytes ahead, so a file whose last scan is whole but which lacks its end
// marker reaches the end too. The library then supplies an end marker; if it
// still wants bits (it says so in a further warning), pixel data is missing.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) {
        return;
    }
    JpegSession& session = SessionOf(info);
    if (session.sourceRanDry) {
        FailWith(session, session.endedEarly);
    }
    if (info->err->msg_code == JWRN_JPEG_EOF) {
        if (!session.inPixelData) {
            FailWithLibraryMessage(info);
        }
        (*info->err->format_message)(info, session.endedEarly);
        session.sourceRanDry = true;
        return;
    }
    ++info->err->num_warnings;
}

// A file that ended between scans has every scan it holds whole and still
// lacks pixel data: a component never scanned, or, in a progressive file,
// coefficients never sent or not refined down to their last bit.
bool EveryCoefficientArrived(const JpegSession& session) {
    const jpeg_decompress_struct& info = session.info;
    for (int c = 0; c < info.num_components; ++c) {
        if (!info.progressive_mode || info.coef_bits == nullptr) {
            if (!session.componentScanned[c]) {
                return false;
            }
            continue;
        }
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info.coef_bits[c][k] != 0) {
                return false;
            }
        }
    }
    return true;
}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    JpegSession& session = SessionOf(info);
    // Called while each scan is read, so every scanned component is marked.
    for (int i = 0; i < decompress->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
        const jpeg_component_info* component = decompress->cur_comp_info[i];
        if (component != nullptr && component->component_index >= 0 &&
            component->component_index < MAX_COMPONENTS) {
            session.componentScanned[component->component_index] = true;
        }
    }
    if (decompress->input_scan_number > kMaxJpegScans) {
        std::snprintf(session.reason, sizeof session.reason,
                      "the JPEG file holds more than %d scans", kMaxJpegScans);
        std::longjmp(session.jump, 1);
    }
}

// Creates the 32-bit bitmap; false with the reason in the session when the
// block cannot be had. Every C++ object lives and dies inside this call.
bool CreatePicture(JpegSession* session, Bitmap* bitmap, int width, int height) noexcept {
    try {
        std::string why;
        if (bitmap->TryCreate(width, height, 32, false, why)) {
            return true;
        }
        std::snprintf(session->reason, sizeof session->reason, "%s", why.c_str());
    } catch (...) {  // no memory for the reason's text
        std::snprintf(session->reason, sizeof session->reason, "out of memory");
    }
    return false;
}

void SetReason(JpegSession* session, const std::string& why) noexcept {
    std::snprintf(session->reason, sizeof session->reason, "%s", why.c_str());
}

bool SizeAllowed(JpegSession* session, JDIMENSION width, JDIMENSION height) noexcept {
    try {
        std::string why;
        if (PictureSizeAllowed(width, height, why)) {
            return true;
        }
        SetReason(session, why);
    } catch (...) {
        std::snprintf(session->reason, sizeof session->reason, "out of memory");
    }
    return false;
}

std::uint8_t InkToLight(unsigned ink, unsigned black) {
    // Both values are the share of light left (255 = no ink).
    return static_cast<std::uint8_t>((ink * black + 127) / 255);
}

// CMYK as the library hands it over: plain ink amounts, or, in files from
// writers that set the Adobe marker, inverted ones (255 = no ink).
void CmykRowToBgra(const JSAMPLE* cmyk, std::uint8_t* bgra, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgra[0] = InkToLight(y, k);
        bgra[1] = InkToLight(m, k);
        bgra[2] = InkToLight(c, k);
        bgra[3] = 255;
    }
}

// Three components in YCbCr of 8 bits, the chroma at full size or halved
// across (and down): the layouts the band converter knows.
bool LayoutSuitsBands(const jpeg_decompress_struct& info) {
    if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr ||
        info.data_precision != 8) {
        return false;
    }
    const jpeg_component_info* c = info.comp_info;
    for (int i = 1; i < 3; ++i) {
        if (c[i].h_samp_factor != 1 || c[i].v_samp_factor != 1) {
            return false;
        }
    }
    const int h = c[0].h_samp_factor;
    const int v = c[0].v_samp_factor;
    return (h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2);
}

bool UseBands(const jpeg_decompress_struct& info, JpegDecodePath path) {
    if (path == JpegDecodePath::kLibraryOnly || !LayoutSuitsBands(info)) {
        return false;
    }
    if (path == JpegDecodePath::kInBands) {
        return true;
    }
    const unsigned long pixels = static_cast<unsigned long>(info.image_width) * info.image_height;
    return pixels >= kMinPixelsInBands && ThreadCount() >= 2;
}

// The library hands over the raw Y, Cb and Cr rows of each band; the
// converter upsamples and converts them into the picture's rows.
bool DecodeInBands(JpegSession* session, JpegBandConverter* converter, Bitmap* bitmap) {
    j_decompress_ptr info = &session->info;
    const jpeg_component_info* c = info->comp_info;
    JpegBandLayout layout;
    layout.width = info->output_width;
    layout.height = info->output_height;
    layout.lumaStride = static_cast<std::size_t>(c[0].width_in_blocks) * DCTSIZE;
    layout.chromaStride = static_cast<std::size_t>(c[1].width_in_blocks) * DCTSIZE;
    layout.chromaWidth = c[1].downsampled_width;
    layout.chromaHeight = c[1].downsampled_height;
    layout.wide = c[0].h_samp_factor;
    layout.tall = c[0].v_samp_factor;
    layout.bands = static_cast<int>(info->total_iMCU_rows);
    const JDIMENSION bandRows = static_cast<JDIMENSION>(DCTSIZE * layout.tall);
    const bool threaded = ThreadCount() >= 2;
    if (!converter->Start(layout, bitmap->GetRowTable(), threaded)) {
        std::snprintf(session->reason, sizeof session->reason, "out of memory");
        return false;
    }
    while (info->output_scanline < info->output_height) {
        if (jpeg_read_raw_data(info, converter->NextBand(), bandRows) == 0) {
            std::snprintf(session->reason, sizeof session->reason,
                          "the JPEG decoder delivered an unexpected layout");
            return false;
        }
        converter->BandArrived();
    }
    converter->Finish();
    return true;
}

// Runs the whole decode. All locals are trivially destructible: a longjmp
// back to the setjmp below skips nothing.
bool DecodeJpeg(JpegSession* session, const std::uint8_t* data, std::size_t size, Bitmap* bitmap,
                JpegDecodePath path, JpegBandConverter* converter) {
    j_decompress_ptr info = &session->info;
    if (setjmp(session->jump) != 0) {
        return false;
    }
    jpeg_create_decompress(info);
    session->created = true;
    info->progress = &session->progress;
    info->mem->max_memory_to_use = kMaxJpegWorkingMemory;

    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    session->inPixelData = true;
    if (!SizeAllowed(session, info->image_width, info->image_height)) {
        return false;
    }

    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && info->saw_Adobe_marker;
    // Grey, YCbCr and RGB come out of the library as blue, green, red and
    // 255, straight into the rows; CMYK is converted here row by row.
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info->dct_method = JDCT_ISLOW;
    const bool inBands = UseBands(*info, path);
    info->raw_data_out = inBands ? TRUE : FALSE;

    jpeg_start_decompress(info);
    if (info->output_width != info->image_width || info->output_height != info->image_height ||
        info->output_components != 4) {
        std::snprintf(session->reason, sizeof session->reason,
                      "the JPEG decoder delivered an unexpected layout");
        return false;
    }
    if (!CreatePicture(session, bitmap, static_cast<int>(info->output_width),
                       static_cast<int>(info->output_height))) {
        return false;
    }

    if (inBands) {
        if (!DecodeInBands(session, converter, bitmap)) {
            return false;
        }
    } else {
        std::uint8_t* const* rows = bitmap->GetRowTable();
        JSAMPARRAY cmykRow =
            cmyk ? (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                              info->output_width * 4, 1)
                 : nullptr;
        while (info->output_scanline < info->output_height) {
            std::uint8_t* row = rows[info->output_scanline];
            if (cmyk) {
                jpeg_read_scanlines(info, cmykRow, 1);
                CmykRowToBgra(cmykRow[0], row, info->output_width, inverted);
            } else {
                JSAMPROW target = row;
                jpeg_read_scanlines(info, &target, 1);
            }
        }
    }
    // A file of several scans is read whole before its first row comes out,
    // so this knows every scan; after finishing, the library's tables are gone.
    if (session->sourceRanDry && !EveryCoefficientArrived(*session)) {
        std::snprintf(session->reason, sizeof session->reason, "%s", session->endedEarly);
        return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

bool ReadJpeg(const std::uint8_t* data, std::size_t size, Bitmap& bitmap, std::string& why) {
    return ReadJpegBy(JpegDecodePath::kAutomatic, data, size, bitmap, why);
}

bool ReadJpegBy(JpegDecodePath path, const std::uint8_t* data, std::size_t size, Bitmap& bitmap,
                std::string& why) {
    JpegSession session;
    std::memset(&session, 0, sizeof session);
    session.info.err = jpeg_std_error(&session.errors);
    session.info.client_data = &session;
    session.errors.error_exit = OnErrorExit;
    session.errors.emit_message = OnMessage;
    session.progress.progress_monitor = OnProgress;

    if (size == 0) {
        why = "the JPEG file is empty";
        return false;
    }
    JpegBandConverter converter;
    const bool decoded = DecodeJpeg(&session, data, size, &bitmap, path, &converter);
    // The worker may still be writing rows when the library gave up.
    converter.Stop();
    if (session.created) {
        jpeg_destroy_decompress(&session.info);
    }
    if (!decoded) {
        why = session.reason[0] != '\0' ? session.reason : "the JPEG file cannot be decoded";
        return false;
    }
    return true;
}

}  // namespace vellum
