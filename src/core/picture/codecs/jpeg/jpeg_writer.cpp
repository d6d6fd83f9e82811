// SPDX-License-Identifier: MIT
// Writes JPEG files through libjpeg with the library's default settings. As
// in the reader, libjpeg's fatal errors longjmp back to Compress across C
// frames and callbacks that hold no object with a destructor.
//
// Large pictures are converted to Y, Cb and Cr on a worker thread while the
// library compresses the rows already converted (its raw-data input); the
// conversion repeats the library's own, so the bytes do not change.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

#include "core/common/thread_pool.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/jpeg/jpeg_private.h"
#include "core/picture/codecs/jpeg/jpeg_ycc_pipeline.h"

namespace vellum {

namespace {

constexpr std::size_t kFirstOutputBlock = 64 * 1024;

// Below this many pixels, or this many iMCU rows, starting a thread costs
// more than the work it takes over.
constexpr long long kWorkerMinimumPixels = 2000 * 1000;
constexpr int kWorkerMinimumImcuRows = 4;

// The output grows in a malloc'd block owned by the session, so a failure
// at any point leaves one pointer to free and nothing else.
struct MemoryDestination {
    jpeg_destination_mgr manager;
    JOCTET* buffer;
    std::size_t capacity;
    std::size_t used;
};

struct JpegEncodeSession {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    MemoryDestination destination;
    std::jmp_buf jump;
    char reason[JMSG_LENGTH_MAX];
    bool created;
};

JpegEncodeSession& SessionOf(j_common_ptr info) {
    return *static_cast<JpegEncodeSession*>(info->client_data);
}

[[noreturn]] void OnErrorExit(j_common_ptr info) {
    JpegEncodeSession& session = SessionOf(info);
    (*info->err->format_message)(info, session.reason);
    std::longjmp(session.jump, 1);
}

void OnMessage(j_common_ptr, int) {}

void InitDestination(j_compress_ptr info) {
    MemoryDestination& destination = SessionOf(reinterpret_cast<j_common_ptr>(info)).destination;
    destination.buffer = static_cast<JOCTET*>(std::malloc(kFirstOutputBlock));
    if (destination.buffer == nullptr) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    }
    destination.capacity = kFirstOutputBlock;
    destination.manager.next_output_byte = destination.buffer;
    destination.manager.free_in_buffer = destination.capacity;
}

boolean GrowDestination(j_compress_ptr info) {
    MemoryDestination& destination = SessionOf(reinterpret_cast<j_common_ptr>(info)).destination;
    const std::size_t oldCapacity = destination.capacity;
    auto* grown = static_cast<JOCTET*>(std::realloc(destination.buffer, 2 * oldCapacity));
    if (grown == nullptr) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    }
    destination.buffer = grown;
    destination.capacity = 2 * oldCapacity;
    // The library asks for more only when the block is full.
    destination.manager.next_output_byte = grown + oldCapacity;
    destination.manager.free_in_buffer = oldCapacity;
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    MemoryDestination& destination = SessionOf(reinterpret_cast<j_common_ptr>(info)).destination;
    destination.used = destination.capacity - destination.manager.free_in_buffer;
}

// The library converts and compresses the rows.
void WriteRows(j_compress_ptr info, const Bitmap* bitmap) {
    const std::uint8_t* const* rows = bitmap->GetRowTable();
#ifdef JCS_EXTENSIONS
    while (info->next_scanline < info->image_height) {
        // The library reads the rows and never writes them.
        JSAMPROW row = const_cast<JSAMPROW>(rows[info->next_scanline]);
        jpeg_write_scanlines(info, &row, 1);
    }
#else
    JSAMPARRAY rgbRow = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info),
                                                   JPOOL_IMAGE, info->image_width * 3, 1);
    while (info->next_scanline < info->image_height) {
        const std::uint8_t* pixel = rows[info->next_scanline];
        JSAMPLE* out = rgbRow[0];
        for (JDIMENSION x = 0; x < info->image_width; ++x, pixel += 4, out += 3) {
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
        }
        jpeg_write_scanlines(info, rgbRow, 1);
    }
#endif
}

// The library compresses the planes the pipeline's worker converts.
void WriteConvertedRows(j_compress_ptr info, YccPipeline* pipeline) {
    for (int imcuRow = 0; info->next_scanline < info->image_height; ++imcuRow) {
        JSAMPIMAGE planes = const_cast<JSAMPIMAGE>(pipeline->Acquire(imcuRow));
        jpeg_write_raw_data(info, planes, kLumaRowsPerImcu);
        pipeline->Release(imcuRow);
    }
}

// All locals are trivially destructible: a longjmp back to the setjmp below
// skips nothing. With a pipeline the library takes converted planes.
bool Compress(JpegEncodeSession* session, const Bitmap* bitmap, YccPipeline* pipeline) {
    j_compress_ptr info = &session->info;
    if (setjmp(session->jump) != 0) {
        return false;
    }
    jpeg_create_compress(info);
    session->created = true;
    session->destination.manager.init_destination = InitDestination;
    session->destination.manager.empty_output_buffer = GrowDestination;
    session->destination.manager.term_destination = TermDestination;
    info->dest = &session->destination.manager;

    info->image_width = static_cast<JDIMENSION>(bitmap->GetWidth());
    info->image_height = static_cast<JDIMENSION>(bitmap->GetHeight());
#ifdef JCS_EXTENSIONS
    // The library takes the rows as they are (blue, green, red and a fourth
    // byte it skips) and converts them exactly as it converts red, green,
    // blue: the same file, without a copy of every row.
    info->input_components = 4;
    info->in_color_space = JCS_EXT_BGRX;
#else
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
#endif
    jpeg_set_defaults(info);
    info->dct_method = JDCT_FLOAT;
    if (pipeline != nullptr) {
        // The defaults' sampling (2 x 2 for Cb and Cr) is what the worker
        // produces.
        info->raw_data_in = TRUE;
    }
    jpeg_start_compress(info, TRUE);
    if (pipeline != nullptr) {
        WriteConvertedRows(info, pipeline);
    } else {
        WriteRows(info, bitmap);
    }
    jpeg_finish_compress(info);
    return true;
}

bool WorkerPays(const Bitmap& bitmap) {
    const YccLayout layout = YccLayoutFor(bitmap.GetWidth(), bitmap.GetHeight());
    return ThreadCount() >= 2 && layout.imcuRows >= kWorkerMinimumImcuRows &&
           static_cast<long long>(bitmap.GetWidth()) * bitmap.GetHeight() >= kWorkerMinimumPixels;
}

}  // namespace

bool EncodeJpegVia(JpegEncodePath path, const Bitmap& bitmap, FileBytes& file, std::string& why) {
    if (bitmap.GetBitsPerPixel() != 32) {
        return Fail(why, "only 32-bit pictures can be written as JPEG");
    }
    JpegEncodeSession session;
    std::memset(&session, 0, sizeof session);
    session.info.err = jpeg_std_error(&session.errors);
    session.info.client_data = &session;
    session.errors.error_exit = OnErrorExit;
    session.errors.emit_message = OnMessage;

    if (path == JpegEncodePath::kChosen) {
        path = WorkerPays(bitmap) ? JpegEncodePath::kWorkerConverts : JpegEncodePath::kLibraryOnly;
    }
    // An empty picture goes to the library, which refuses it with its own
    // message.
    std::unique_ptr<YccPipeline> pipeline;
    if (path != JpegEncodePath::kLibraryOnly && bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) {
        pipeline = std::make_unique<YccPipeline>(
            YccLayoutFor(bitmap.GetWidth(), bitmap.GetHeight()), bitmap.GetRowTable());
        // Without a worker the library's own conversion is as fast.
        if (path == JpegEncodePath::kWorkerConverts && !pipeline->Start()) {
            pipeline.reset();
        }
    }
    const bool encoded = Compress(&session, &bitmap, pipeline.get());
    // A failed compression leaves the worker waiting: stop it.
    pipeline.reset();
    if (session.created) {
        jpeg_destroy_compress(&session.info);
    }
    struct FreeOutput {
        JOCTET* buffer;
        ~FreeOutput() { std::free(buffer); }
    } output{session.destination.buffer};
    if (!encoded) {
        return Fail(why, std::string("encoding the JPEG file failed: ") + session.reason);
    }
    file.assign(output.buffer, output.buffer + session.destination.used);
    return true;
}

bool EncodeJpeg(const Bitmap& bitmap, FileBytes& file, std::string& why) {
    return EncodeJpegVia(JpegEncodePath::kChosen, bitmap, file, why);
}

}  // namespace vellum
