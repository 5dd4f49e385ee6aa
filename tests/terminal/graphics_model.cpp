/*
 * Turns the bytes a pixel presentation writes into an RGB picture of the window. `feed` splits the
 * input into escape sequences and keeps any unfinished one in `tail_` for the next call. Cursor
 * moves set the cell that the next image is placed at, a full clear refills the text layer with
 * `kBackground`, APC strings go to `kitty` and DCS strings go to `sixel`. Sixels are painted
 * straight into the text layer, while kitty images are stored whole in `images_`. `window` later
 * paints those images over a copy of the text layer in z order, and the free helpers scale or
 * classify the pictures it returns.
 */
#include "tests/terminal/graphics_model.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <utility>
#include <unistd.h>
#include <zlib.h>

#include "platform/vga_palette.h"

namespace term_test {
namespace {

// Splits comma-separated key=value pairs, for example "a=T,f=24,s=2" gives {a:T, f:24, s:2}. A
// pair without '=' is dropped, and a key that comes again takes its last value.
std::map<std::string, std::string> kitty_keys(const std::string& keys) {
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at < keys.size()) {
        size_t comma = keys.find(',', at);
        if (comma == std::string::npos) comma = keys.size();
        const std::string pair = keys.substr(at, comma - at);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) out[pair.substr(0, eq)] = pair.substr(eq + 1);
        at = comma + 1;
    }
    return out;
}

// A missing key reads as 0, and so does a value that atoi cannot parse.
int number(const std::map<std::string, std::string>& keys, const char* key) {
    auto it = keys.find(key);
    return it == keys.end() ? 0 : std::atoi(it->second.c_str());
}

// Appends to `out` without clearing it, so successive kitty chunks add up in one buffer. Decoding
// stops at the first '=', and any other byte outside the alphabet, even a newline, fails the whole
// decode.
bool base64_decode(const std::string& in, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=')
            break;
        else
            return false;
        // For example "TQ==": after T (19) and Q (16), acc is 1232 with 12 bits, which emits 1232
        // >> 4 = 77 and keeps 4 bits. The uint8 cast keeps only the byte just completed, so high
        // bits that pile up in acc do no harm.
        acc = acc << 6 | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return true;
}

} // namespace

// The text layer is one uint32 0xRRGGBB per window pixel, starting as `kBackground` everywhere.
GraphicsModel::GraphicsModel(int cols, int rows, int cell_width, int cell_height)
    : cols_(cols), rows_(rows), cell_w_(cell_width), cell_h_(cell_height),
      text_layer_(static_cast<size_t>(cols * cell_width) * static_cast<size_t>(rows * cell_height),
                  kBackground) {}

// The kept tail is joined to the new bytes first. It is then moved out and cleared, so a sequence
// that is still cut short replaces the tail instead of growing it.
bool GraphicsModel::feed(const std::string& more, std::string& error) {
    // A sequence cut at the end waits for the rest.
    tail_ += more;
    const std::string bytes = std::move(tail_);
    tail_.clear();
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '\a' || bytes[i] == 0x0E || bytes[i] == 0x0F) { // bell, shifts
            ++i;
            continue;
        }
        if (bytes[i] != '\x1b') {
            error = "text in a pixel screen at byte " + std::to_string(i);
            return false;
        }
        // A lone ESC at the end may be the start of any sequence, so it waits for more bytes.
        if (i + 1 >= bytes.size()) {
            tail_ = bytes.substr(i);
            break;
        }
        const char kind = bytes[i + 1];
        // CSI parameters run up to the first byte in 0x40–0x7E. If no such byte has arrived yet,
        // the whole sequence waits.
        if (kind == '[') {
            size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E))
                ++end;
            if (end >= bytes.size()) {
                tail_ = bytes.substr(i);
                break;
            }
            const std::string params = bytes.substr(i + 2, end - i - 2);
            const char final_byte = end < bytes.size() ? bytes[end] : 0;
            if (final_byte == 'H') {
                int row = 1, col = 1;
                // sscanf leaves the defaults for fields it cannot read. So "\x1b[H" goes to cell
                // (0,0), "5;10" sets y_=4 and x_=9, and "7" sets row 7 at column 1.
                std::sscanf(params.c_str(), "%d;%d", &row, &col);
                y_ = row - 1;
                x_ = col - 1;
            } else if (final_byte == 'J' && params == "2") {
                std::fill(text_layer_.begin(), text_layer_.end(), kBackground);
            } else if (final_byte == 'J' || final_byte == 'K' || final_byte == '@' ||
                       final_byte == 'P' || final_byte == 'X' || final_byte == 'L' ||
                       final_byte == 'M' || final_byte == 'S' || final_byte == 'T') {
                error = "text editing in a pixel screen: CSI " + params + final_byte;
                return false;
            } // modes, colours and queries change no pixel
            i = end + 1;
            continue;
        }
        // A string: APC (kitty) or DCS (sixel), to its terminator ESC backslash.
        const size_t end = bytes.find("\x1b\\", i + 2);
        if ((kind == '_' || kind == 'P') && end == std::string::npos) {
            tail_ = bytes.substr(i);
            break;
        }
        if (kind != '_' && kind != 'P') {
            // ESC, intermediates and a final byte: keypad and character set modes, no pixel.
            i += 1;
            // The byte after ESC is skipped, then any intermediates in 0x20–0x2F, then one final
            // byte.
            while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F)
                ++i;
            ++i;
            continue;
        }
        // The body excludes ESC, the kind byte and the two-byte terminator.
        const std::string body = bytes.substr(i + 2, end - i - 2);
        if (!(kind == '_' ? kitty(body, error) : sixel(body, error))) return false;
        i = end + 2;
    }
    return true;
}

bool GraphicsModel::kitty(const std::string& body, std::string& error) {
    if (body.empty() || body[0] != 'G') {
        error = "not a kitty graphics command";
        return false;
    }
    const size_t semicolon = body.find(';');
    const std::string keys_text =
        body.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
    std::map<std::string, std::string> keys = kitty_keys(keys_text);
    // Queries and deletes return before the chunk state is touched, so they do not disturb a
    // transfer in progress.
    if (keys["a"] == "q") return true; // a query: nothing is stored
    if (keys["a"] == "d") {
        if (keys["d"] == "A")
            images_.clear();
        else if (keys["d"] == "I")
            std::erase_if(images_, [&](const Image& im) {
                return im.id == static_cast<uint32_t>(number(keys, "i"));
            });
        return true;
    }
    // The first chunk has the keys; the ones after only m.
    if (kitty_payload_.empty() && kitty_keys_.empty()) kitty_keys_ = keys_text;
    // Each chunk is base64 of its own (a sender may pad every one).
    if (semicolon != std::string::npos &&
        !base64_decode(body.substr(semicolon + 1), kitty_payload_)) {
        error = "a kitty chunk that is no base64";
        return false;
    }
    // Further chunks are expected, so only the payload is kept for now.
    if (keys["m"] == "1") return true;
    // The first chunk's keys describe the whole image, and clearing them lets the next transfer
    // record its own.
    keys = kitty_keys(kitty_keys_);
    kitty_keys_.clear();
    std::vector<uint8_t> data = std::exchange(kitty_payload_, {});
    // f=32 data is RGBA, 4 bytes per pixel, and anything else is read as 3-byte RGB. The alpha
    // byte is dropped when pixels are copied below.
    const int channels = keys["f"] == "32" ? 4 : 3;
    if (keys["a"] != "T" || (keys["f"] != "24" && keys["f"] != "32")) {
        error = "a kitty image this model does not read: " + keys_text;
        return false;
    }
    Image im;
    im.id = static_cast<uint32_t>(number(keys, "i"));
    im.z = number(keys, "z");
    // The image is placed at the cursor cell's pixel corner plus the X/Y offsets. For example
    // x_=2, cell_w_=8 and X=3 give left 19.
    im.left = x_ * cell_w_ + number(keys, "X");
    im.top = y_ * cell_h_ + number(keys, "Y");
    im.picture.width = number(keys, "s");
    im.picture.height = number(keys, "v");
    const size_t pixels = static_cast<size_t>(im.picture.width) * im.picture.height;
    std::vector<uint8_t> raw(pixels * static_cast<size_t>(channels));
    // With o=z the data is zlib-compressed and must inflate to exactly s*v*channels bytes.
    if (keys["o"] == "z") {
        uLongf size = static_cast<uLongf>(raw.size());
        if (uncompress(raw.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK ||
            size != raw.size()) {
            error = "a kitty image's data is broken";
            return false;
        }
    } else if (data.size() == raw.size()) {
        raw = std::move(data);
    } else {
        error = "a kitty image of the wrong size";
        return false;
    }
    for (size_t p = 0; p < pixels; ++p)
        im.picture.rgb.insert(im.picture.rgb.end(),
                              raw.begin() + static_cast<ptrdiff_t>(p) * channels,
                              raw.begin() + static_cast<ptrdiff_t>(p) * channels + 3);
    // An image with the same id replaces the older one, and the new one goes to the end of the
    // list.
    std::erase_if(images_, [&](const Image& old) { return old.id == im.id; });
    images_.push_back(std::move(im));
    return true;
}

// The DCS is written whole to a temporary file for sixel2png, and the PNG it produces is read
// back. Both files are removed whether or not decoding worked.
bool GraphicsModel::sixel(const std::string& body, std::string& error) {
    char in_name[] = "/tmp/graphics-model-XXXXXX";
    const int fd = mkstemp(in_name);
    if (fd < 0) {
        error = "no temporary file";
        return false;
    }
    const std::string data = "\x1bP" + body + "\x1b\\";
    const bool written = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    ::close(fd);
    const std::string out_name = std::string(in_name) + ".png";
    const std::string command =
        std::string("sixel2png -i ") + in_name + " -o " + out_name + " 2>/dev/null";
    testpic::Picture picture;
    const bool decoded =
        written && std::system(command.c_str()) == 0 && testpic::read_png(out_name, picture, error);
    std::remove(in_name);
    std::remove(out_name.c_str());
    if (!decoded) {
        // An error already set by read_png is kept, and only a silent failure gets the generic
        // message.
        if (error.empty()) error = "sixel2png failed (libsixel-bin installed?)";
        return false;
    }
    // Painting into the text layer means a later full clear wipes sixels, unlike kitty images.
    paint(picture, x_ * cell_w_, y_ * cell_h_, text_layer_);
    ++sixels_;
    return true;
}

// Pixels outside the window are skipped, and the rest are stored packed as 0xRRGGBB.
void GraphicsModel::paint(const testpic::Picture& picture, int left, int top,
                          std::vector<uint32_t>& into) const {
    const int width = cols_ * cell_w_, height = rows_ * cell_h_;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int wx = left + x, wy = top + y;
            if (wx < 0 || wy < 0 || wx >= width || wy >= height) continue;
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            into[static_cast<size_t>(wy) * width + wx] =
                static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        }
    }
}

testpic::Picture GraphicsModel::window() const {
    std::vector<uint32_t> pixels = text_layer_;
    std::vector<const Image*> order;
    for (const Image& im : images_)
        order.push_back(&im);
    // Images are painted in ascending z, then ascending id, so the later, higher ones cover the
    // earlier.
    std::stable_sort(order.begin(), order.end(), [](const Image* a, const Image* b) {
        return a->z != b->z ? a->z < b->z : a->id < b->id;
    });
    for (const Image* im : order)
        paint(im->picture, im->left, im->top, pixels);
    testpic::Picture out;
    out.width = cols_ * cell_w_;
    out.height = rows_ * cell_h_;
    for (uint32_t p : pixels)
        out.rgb.insert(out.rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                       static_cast<uint8_t>(p)});
    return out;
}

// Renders the whole window, then copies `width` pixels from column `left` on each row from `top`
// to top+height-1.
testpic::Picture GraphicsModel::crop(int left, int top, int width, int height) const {
    const testpic::Picture all = window();
    testpic::Picture out;
    out.width = width;
    out.height = height;
    for (int y = top; y < top + height; ++y)
        out.rgb.insert(
            out.rgb.end(), all.rgb.begin() + (static_cast<ptrdiff_t>(y) * all.width + left) * 3,
            all.rgb.begin() + (static_cast<ptrdiff_t>(y) * all.width + left + width) * 3);
    return out;
}

// Nearest-neighbour scaling: each source pixel becomes a scale×scale block. With scale 2, output
// pixel (3,5) reads source pixel (1,2).
testpic::Picture scale_picture(const testpic::Picture& picture, int scale) {
    testpic::Picture out;
    out.width = picture.width * scale;
    out.height = picture.height * scale;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] =
                    picture
                        .rgb[(static_cast<size_t>(y / scale) * picture.width + x / scale) * 3 + c];
    return out;
}

std::vector<uint8_t> vga_indices(const testpic::Picture& picture) {
    std::vector<uint8_t> out;
    out.reserve(picture.rgb.size() / 3);
    // A trailing partial pixel, one or two leftover bytes, is ignored.
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        int best = 0, best_d = 1 << 30;
        for (int c = 0; c < 16; ++c) {
            const dos::Rgb& v = dos::kVgaPalette[c];
            const int dr = picture.rgb[i] - v.r, dg = picture.rgb[i + 1] - v.g,
                      db = picture.rgb[i + 2] - v.b;
            // The nearest palette entry is chosen by squared RGB distance. The strict comparison
            // keeps the lower index on a tie.
            if (dr * dr + dg * dg + db * db < best_d) {
                best_d = dr * dr + dg * dg + db * db;
                best = c;
            }
        }
        out.push_back(static_cast<uint8_t>(best));
    }
    // The terminal's own background is none of them: marked apart.
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        if ((static_cast<uint32_t>(picture.rgb[i]) << 16 | picture.rgb[i + 1] << 8 |
             picture.rgb[i + 2]) == GraphicsModel::kBackground)
            out[i / 3] = 0xFF;
    return out;
}

} // namespace term_test
