#include "hosts/headless/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>

#include "hosts/vga/cell.h"
#include "hosts/vga/font.h"
#include "hosts/headless/render.h"
#include "platform/vga_palette.h"

namespace render {
namespace {

constexpr int kCols = 80;
constexpr int kMaxDelayCs = 65535; // a GIF frame's delay is 16 bits of 1/100 s

const char* reason(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown error";
}

// The cells that differ between two screens of the same size, inclusive; false when
// none do.
bool changed_cells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int rows, int& c0,
                   int& r0, int& c1, int& r1) {
    c0 = kCols, r0 = rows, c1 = -1, r1 = -1;
    for (int r = 0; r < rows; ++r) {
        const size_t row_at = static_cast<size_t>(r * kCols * 2);
        if (std::equal(a.begin() + static_cast<long>(row_at),
                       a.begin() + static_cast<long>(row_at + kCols * 2),
                       b.begin() + static_cast<long>(row_at)))
            continue;
        r0 = std::min(r0, r);
        r1 = r;
        for (int c = 0; c < kCols; ++c) {
            const size_t at = row_at + static_cast<size_t>(c * 2);
            if (a[at] != b[at] || a[at + 1] != b[at + 1]) {
                c0 = std::min(c0, c);
                c1 = std::max(c1, c);
            }
        }
    }
    return r1 >= 0;
}

} // namespace

GifAnimation::~GifAnimation() {
    if (gif_) {
        // An animation never finished: its memory is freed, and nothing more goes to a
        // stream that may be gone already.
        out_ = nullptr;
        int err = 0;
        EGifCloseFile(gif_, &err);
    }
}

bool GifAnimation::fail(std::string* error, const std::string& what) {
    *error = what + ": " + reason(gif_ ? gif_->Error : E_GIF_ERR_WRITE_FAILED);
    return false;
}

int GifAnimation::write_to_stream(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* self = static_cast<GifAnimation*>(gif->UserData);
    if (self->out_ == nullptr) return 0;
    const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(size), self->out_);
    self->bytes_written_ += written;
    return static_cast<int>(written);
}

bool GifAnimation::open(std::FILE* out, bool loop, std::string* error) {
    int err = 0;
    out_ = out;
    gif_ = EGifOpen(this, write_to_stream, &err);
    if (!gif_) {
        *error = std::string("cannot start the animation: ") + reason(err);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    loop_ = loop;
    return true;
}

bool GifAnimation::add(int64_t at_ms, const uint8_t* cells, int rows, int font_height,
                       std::string* error) {
    Screen screen;
    screen.cells.assign(cells, cells + kCols * rows * 2);
    screen.rows = rows;
    screen.font_height = font_height;
    if (!vga_font(font_height, error)) return false;
    const int64_t at_cs = at_ms / 10;
    if (pending_cs_ < 0) {
        // The first frame sets the picture's size and colours.
        width_ = kCols * 8;
        height_ = rows * font_height;
        ColorMapObject* map = GifMakeMapObject(16, nullptr);
        if (!map) return fail(error, "out of memory");
        for (int i = 0; i < 16; ++i)
            map->Colors[i] = {dos::kVgaPalette[i].r, dos::kVgaPalette[i].g, dos::kVgaPalette[i].b};
        const int put = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
        GifFreeMapObject(map);
        if (put != GIF_OK) return fail(error, "cannot write");
        if (loop_) {
            // The application extension every viewer knows: loop for ever.
            static const uint8_t kLoopForever[3] = {1, 0, 0};
            if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
                EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
                EGifPutExtensionBlock(gif_, 3, kLoopForever) != GIF_OK ||
                EGifPutExtensionTrailer(gif_) != GIF_OK)
                return fail(error, "cannot write");
        }
        pending_ = std::move(screen);
        pending_cs_ = at_cs;
        return true;
    }
    if (screen == pending_) return true; // the same picture stays longer
    if (at_cs > pending_cs_) {
        if (!write_pending(static_cast<int>(std::min<int64_t>(at_cs - pending_cs_, INT32_MAX)),
                           error))
            return false;
        pending_cs_ = at_cs;
    }
    pending_ = std::move(screen);
    return true;
}

// Writes the pending frame for `delay_cs`: the rectangle of cells that changed since
// what the file shows, or the whole picture when the screen's size changed.
bool GifAnimation::write_pending(int delay_cs, std::string* error) {
    const VgaFont* font = vga_font(pending_.font_height, error);
    if (!font) return false;
    int c0 = 0, r0 = 0, c1 = kCols - 1, r1 = pending_.rows - 1;
    const bool same_size = frames_written_ > 0 && shown_.rows == pending_.rows &&
                           shown_.font_height == pending_.font_height;
    if (same_size && !changed_cells(shown_.cells, pending_.cells, pending_.rows, c0, r0, c1, r1)) {
        // Nothing changed after all (a frame was replaced by one like the shown one):
        // one unchanged cell carries the time.
        c0 = c1 = r0 = r1 = 0;
    }
    const int fh = pending_.font_height;
    const int left = c0 * 8, top = r0 * fh;
    const int width = (c1 - c0 + 1) * 8;
    // A whole picture of another size is cut or padded with black to the picture's.
    const int height = same_size ? std::min((r1 - r0 + 1) * fh, height_ - top) : height_;
    // Drawn whole cells high, of which the first `height` pixel rows are written.
    const int drawn = std::max(height, (r1 - r0 + 1) * fh);
    pixels_.assign(static_cast<size_t>(width * drawn), 0);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t at = static_cast<size_t>((r * kCols + c) * 2);
            draw_cell(pending_.cells[at], pending_.cells[at + 1], *font,
                      &pixels_[static_cast<size_t>((r - r0) * fh * width + (c - c0) * 8)],
                      static_cast<size_t>(width));
        }
    }

    int remaining = delay_cs;
    bool first = true;
    do {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = std::min(remaining, kMaxDelayCs);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        remaining -= gcb.DelayTime;
        GifByteType ext[4];
        const size_t ext_size = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(ext_size), ext) !=
            GIF_OK)
            return fail(error, "cannot write");
        // A delay longer than a frame can hold goes on in frames of the first pixel row
        // of the rectangle, unchanged.
        const int rows_now = first ? height : 1;
        if (EGifPutImageDesc(gif_, left, top, width, rows_now, false, nullptr) != GIF_OK)
            return fail(error, "cannot write");
        for (int y = 0; y < rows_now; ++y) {
            if (EGifPutLine(gif_, &pixels_[static_cast<size_t>(y * width)], width) != GIF_OK)
                return fail(error, "cannot write");
        }
        ++frames_written_;
        first = false;
    } while (remaining > 0);
    shown_ = pending_;
    return true;
}

bool GifAnimation::finish(int64_t end_ms, std::string* error) {
    if (!gif_) {
        *error = "the animation was not started";
        return false;
    }
    if (pending_cs_ >= 0) {
        const int64_t delay = std::max<int64_t>(end_ms / 10 - pending_cs_, 1);
        if (!write_pending(static_cast<int>(std::min<int64_t>(delay, INT32_MAX)), error))
            return false;
    }
    int err = 0;
    const int closed = EGifCloseFile(gif_, &err);
    gif_ = nullptr;
    if (closed != GIF_OK) {
        *error = std::string("cannot write: ") + reason(err);
        return false;
    }
    return true;
}

} // namespace render
