// The first frame of an Ogg Theora movie, as a still picture.
#include "image/ImageDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kit {

namespace {

// The Ogg and Theora decoder state, released together.
struct TheoraReader {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    // The destructor clears the stream only when this is set, because the stream is initialised
    // only once a beginning-of-stream page is found.
    bool haveStream = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    // This is allocated only after every header packet has been read; until then it stays null.
    th_dec_ctx* decoder = nullptr;

    TheoraReader() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    // The decoder is freed first, then the setup, comment, info and Ogg state.
    ~TheoraReader() {
        if (decoder) {
            th_decode_free(decoder);
        }
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (haveStream) {
            ogg_stream_clear(&stream);
        }
        ogg_sync_clear(&sync);
    }
    TheoraReader(const TheoraReader&) = delete;
    TheoraReader& operator=(const TheoraReader&) = delete;
};

// A key frame codes every block of its three planes; one end-of-block run token, of no fewer
// than 13 bits, ends at most 4095 of them. A frame packet of n bytes cannot hold more blocks.
bool FramePacketCanHold(const th_info& info, long bytes) {
    // This counts 8x8 blocks: 4:2:0 chroma planes hold a quarter of the luma blocks each, 4:2:2 a
    // half and 4:4:4 all of them. For example, 640x480 at 4:2:0 gives 4800 + 2 * 1200 = 7200
    // blocks. Three bytes allow 7560, but two bytes allow only 5040.
    const uint64_t lumaBlocks = uint64_t(info.frame_width / 8) * (info.frame_height / 8);
    const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const uint64_t blocks = lumaBlocks + 2 * ((lumaBlocks >> xShift) >> yShift);
    // A negative packet size is treated as zero bytes.
    return blocks <= uint64_t(std::max(bytes, 0L)) * 8 * 4095 / 13;
}

uint8_t Clamp8(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Y'CbCr (BT.601, video range) to RGB for the picture region of the frame.
void ToRgb(const th_info& info, th_ycbcr_buffer planes, Bitmap& out) {
    // The chroma subsampling is read from the plane sizes, not from pixel_fmt.
    int xShift = planes[0].width > planes[1].width ? 1 : 0;
    int yShift = planes[0].height > planes[1].height ? 1 : 0;
    for (int y = 0; y < out.height; ++y) {
        int fy = static_cast<int>(info.pic_y) + y;
        const uint8_t* luma = planes[0].data + static_cast<ptrdiff_t>(fy) * planes[0].stride;
        const uint8_t* cb =
            planes[1].data + static_cast<ptrdiff_t>(fy >> yShift) * planes[1].stride;
        const uint8_t* cr =
            planes[2].data + static_cast<ptrdiff_t>(fy >> yShift) * planes[2].stride;
        for (int x = 0; x < out.width; ++x) {
            int fx = static_cast<int>(info.pic_x) + x;
            // These are fixed-point factors scaled by 1024, with 1192 standing for 255/219. For
            // example, Y 235 with U and V at 128 gives 261048 >> 10 = 254 in each channel.
            int l = 1192 * (luma[fx] - 16);
            int u = cb[fx >> xShift] - 128, v = cr[fx >> xShift] - 128;
            out.At(x, y) =
                Argb(255, Clamp8((l + 1634 * v) >> 10), Clamp8((l - 833 * v - 400 * u) >> 10),
                     Clamp8((l + 2066 * u) >> 10));
        }
    }
}

} // namespace

bool DecodeTheoraFrame(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    auto reader = std::make_unique<TheoraReader>();
    TheoraReader& t = *reader;
    // The whole file is handed to the Ogg sync layer at once; a null buffer means the size is too
    // large for it.
    char* buffer = ogg_sync_buffer(&t.sync, static_cast<long>(size));
    if (!buffer) {
        error = "theora: the file is too large";
        return false;
    }
    std::memcpy(buffer, data, size);
    ogg_sync_wrote(&t.sync, static_cast<long>(size));
    bool headersDone = false;
    ogg_page page;
    while (ogg_sync_pageout(&t.sync, &page) == 1) {
        if (!t.haveStream) {
            // Pages before the first beginning-of-stream page are skipped.
            if (!ogg_page_bos(&page)) {
                continue;
            }
            ogg_stream_init(&t.stream, ogg_page_serialno(&page));
            t.haveStream = true;
            ogg_stream_pagein(&t.stream, &page);
            ogg_packet first;
            // The first packet of each new stream is tried as a Theora header; on failure the
            // stream is dropped, and the next beginning-of-stream page gets its turn.
            if (ogg_stream_packetout(&t.stream, &first) != 1 ||
                th_decode_headerin(&t.info, &t.comment, &t.setup, &first) <= 0) {
                ogg_stream_clear(&t.stream); // another kind of stream (sound)
                t.haveStream = false;
            }
            continue;
        }
        // Pages of other interleaved streams are ignored once the Theora stream is chosen.
        if (ogg_page_serialno(&page) != t.stream.serialno) {
            continue;
        }
        ogg_stream_pagein(&t.stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&t.stream, &packet) == 1) {
            if (!headersDone) {
                // A positive result means a header packet was consumed, zero means this packet is
                // the first frame, and a negative result is an error.
                int r = th_decode_headerin(&t.info, &t.comment, &t.setup, &packet);
                if (r > 0) {
                    continue;
                }
                if (r < 0) {
                    error = "theora: damaged stream headers";
                    return false;
                }
                headersDone = true; // this packet is the first frame
                // ToRgb indexes the planes at the picture offsets, so the picture region must fit
                // inside the frame.
                if (t.info.pic_x + t.info.pic_width > t.info.frame_width ||
                    t.info.pic_y + t.info.pic_height > t.info.frame_height) {
                    error = "theora: the picture lies outside the frame";
                    return false;
                }
                // This packet-size check runs before Allocate and before the decoder starts, so a
                // small packet cannot demand a huge frame.
                if (!FramePacketCanHold(t.info, packet.bytes)) {
                    error = CannotHold("theora", t.info.frame_width, t.info.frame_height,
                                       static_cast<size_t>(std::max(packet.bytes, 0L)));
                    return false;
                }
                if (!out.Allocate(t.info.pic_width, t.info.pic_height, error)) {
                    return false;
                }
                t.decoder = th_decode_alloc(&t.info, t.setup);
                if (!t.decoder) {
                    error = "theora: the decoder does not start";
                    return false;
                }
            }
            // This is reached only for the packet that ended the headers, because the function
            // returns here either way: only the first frame is decoded.
            ogg_int64_t granule = 0;
            if (th_decode_packetin(t.decoder, &packet, &granule) != 0) {
                error = "theora: the first frame does not decode";
                return false;
            }
            th_ycbcr_buffer planes;
            if (th_decode_ycbcr_out(t.decoder, planes) != 0) {
                error = "theora: the first frame does not decode";
                return false;
            }
            ToRgb(t.info, planes, out);
            return true;
        }
    }
    // The error message tells whether any Theora stream was found at all.
    error = t.haveStream ? "theora: the movie ends before its first frame"
                         : "ogg: no Theora video in the file";
    return false;
}

} // namespace kit
