// JPEG through libjpeg. The library's fatal errors, and its warning that the data end early, jump
// back into DecodeJpegFrame, whose frame holds no C++ object, so the jump skips only libjpeg's own
// C frames.
#include "image/ImageDecoder.h"

#include "core/KitLog.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace kit {

namespace {

// Each scan of a progressive file is a pass over every block: thousands of tiny scans keep the
// decoder busy for seconds. Real files have about ten.
constexpr int kMaxScans = 100;

// A Huffman-coded file spends at least one bit on each 8 x 8 block of its largest component;
// a file declaring more pixels than its bytes can cover is damaged, and is refused before
// the picture's memory is taken.
constexpr uint64_t kMaxPixelsPerByte = 8 * 64;

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

void OnJpegFatal(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        // The library would fill the rest with grey, and the picture is refused anyway: stop
        // now rather than decode megapixels of nothing that a small file declares.
        std::snprintf(e->message, sizeof e->message, "the file is cut short");
        std::longjmp(e->jump, 1);
    }
    if (level >= 0 || e->warnings++ > 0) {
        return; // trace messages, and warnings after the first (a damaged file repeats them)
    }
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    KitLog(std::string("jpeg: ") + text);
}

void OnJpegProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > kMaxScans) {
        auto* e = reinterpret_cast<JpegError*>(info->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
        std::longjmp(e->jump, 1);
    }
}

uint32_t FromCmyk(const JSAMPLE* p, bool inverted) {
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    return Argb(255, c * k / 255, m * k / 255, y * k / 255);
}

// Decodes into out; on failure the library's message is in message.
bool DecodeJpegFrame(const uint8_t* data, size_t size, Bitmap* out, std::string* error,
                     char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = OnJpegFatal;
    err.manager.emit_message = OnJpegMessage;
    err.message[0] = 0;
    err.warnings = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnJpegProgress;
    jpeg_create_decompress(&info); // clears the struct: the monitor is set after it
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const uint64_t pixels = uint64_t(info.image_width) * info.image_height;
    if (pixels > size * kMaxPixelsPerByte) {
        *error = CannotHold("jpeg", info.image_width, info.image_height, size);
        jpeg_destroy_decompress(&info);
        return false;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (!out->Reserve(info.image_width, info.image_height, *error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            std::snprintf(message, JMSG_LENGTH_MAX, "the rows end early");
            jpeg_destroy_decompress(&info);
            return false;
        }
        uint32_t* dst = out->AppendRow();
        for (int x = 0; x < out->width; ++x) {
            const JSAMPLE* p = row[0] + x * 4;
            dst[x] = cmyk ? FromCmyk(p, info.saw_Adobe_marker)
                          : Argb(255, p[2], p[1], p[0]); // B, G, R, A
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    char message[JMSG_LENGTH_MAX] = "";
    if (!DecodeJpegFrame(data, size, &out, &error, message)) {
        if (message[0]) {
            error = std::string("jpeg: ") + message;
        }
        return false;
    }
    return true;
}

} // namespace kit
