/*
 * A small terminal emulator that tests feed with bytes from the session and then inspect. feed()
 * runs each byte through a state machine (ground, escape, CSI, charset designation, UTF-8
 * continuation). Printable code points go to put(), which fills a cell grid with deferred
 * wrapping, and finished CSI sequences go to csi(), which moves the cursor, clears, sets colours,
 * scrolls the region and switches screens. Sequences it does not handle only raise unknown_.
 * Running past the last row sets scrolled_ but moves no cell.
 */
#include "tests/terminal/terminal_model.h"

#include <algorithm>

#include "platform/colour_order.h"
#include "platform/vga_palette.h"

namespace term_test {
namespace {

// ANSI colours 0-15 (SGR 30-37, then the bright ones) as a VGA terminal shows them:
// black red green yellow blue magenta cyan white.
uint32_t ansi_rgb(int index) {
    // Bit 8 (brightness) is kept, and the low three bits are mapped through dos::kColourOrder
    // before vga_rgb; index 9, for example, becomes 8 | kColourOrder[1].
    const int bright = index & 8;
    return dos::vga_rgb(bright | dos::kColourOrder[index & 7]);
}

// Starts with one zero, so an empty string yields {0} and callers may always read p[0]. An empty
// field stays 0 ("1;;5" gives {1, 0, 5}), and bytes other than digits and ';' are skipped.
std::vector<int> split(const std::string& s) {
    std::vector<int> out(1, 0);
    for (char c : s) {
        if (c == ';')
            out.push_back(0);
        else if (c >= '0' && c <= '9')
            out.back() = out.back() * 10 + (c - '0');
    }
    return out;
}

} // namespace

uint32_t xterm_rgb(int index) {
    if (index < 16) return ansi_rgb(index);
    // Grey ramp: 232 gives 8, and each step adds 10, up to 238 at index 255.
    if (index >= 232) {
        uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
        return v << 16 | v << 8 | v;
    }
    static constexpr uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    // 6x6x6 cube: index 196 gives i = 180, so red is kLevels[5] = 255 and green and blue are
    // kLevels[0], giving 0xFF0000.
    return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

TerminalModel::TerminalModel(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols * rows)),
      other_cells_(cells_.size()), margin_bottom_(rows - 1) {}

void TerminalModel::feed(const std::string& bytes) {
    for (char ch : bytes) {
        uint8_t b = static_cast<uint8_t>(ch);
        switch (state_) {
        case State::kGround:
            if (b == 0x1B) {
                state_ = State::kEscape;
            } else if (b == '\r') {
                x_ = 0;
                wrap_pending_ = false;
            } else if (b == '\n') {
                wrap_pending_ = false;
                // A line feed on the last row keeps the cursor there and only records scrolled_,
                // so tests can assert that a frame never scrolled.
                if (++y_ == rows_) {
                    y_ = rows_ - 1;
                    scrolled_ = true;
                }
            } else if (b == 0x07 || b == 0x0E || b == 0x0F) { // bell, character set shifts
            } else if (b < 0x20) {
                ++unknown_;
            } else if (b < 0x80) {
                put(b);
            } else {
                state_ = State::kUtf8;
                // The lead byte sets how many continuation bytes follow and which payload bits it
                // contributes: 0xE2 0x95 0x94 gives 2, then 0x95, then 0x2554 ('╔'). Continuation
                // bytes are not checked.
                utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
                cp_ = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
            }
            break;
        case State::kUtf8:
            cp_ = cp_ << 6 | (b & 0x3F);
            if (--utf8_left_ == 0) {
                state_ = State::kGround;
                put(cp_);
            }
            break;
        case State::kEscape:
            if (b == '[') {
                state_ = State::kCsi;
                seq_.clear();
            } else if (b == '(' || b == ')') {
                state_ = State::kCharset; // a character set for G0 or G1: one byte follows
            } else {
                ++unknown_;
                state_ = State::kGround;
            }
            break;
        // The designated character set is ignored, and its one byte is consumed.
        case State::kCharset: state_ = State::kGround; break;
        case State::kCsi:
            // A byte in 0x40–0x7E ends the sequence; every earlier byte, including '?' and
            // intermediates such as '!', is kept in seq_ for csi().
            if (b >= 0x40 && b <= 0x7E) {
                state_ = State::kGround;
                csi(seq_, static_cast<char>(b));
            } else {
                seq_ += static_cast<char>(b);
            }
            break;
        }
    }
}

void TerminalModel::put(char32_t cp) {
    // Writing in the last column leaves the cursor there with a wrap pending; only the next
    // printable moves to the next row, so a full row followed by "\r\n" leaves no blank row.
    if (wrap_pending_) {
        wrap_pending_ = false;
        x_ = 0;
        if (++y_ == rows_) {
            y_ = rows_ - 1;
            scrolled_ = true;
        }
    }
    cells_[static_cast<size_t>(y_ * cols_ + x_)] = ModelCell{cp, fg_, bg_, blink_};
    if (x_ == cols_ - 1)
        wrap_pending_ = true;
    else
        ++x_;
}

void TerminalModel::csi(const std::string& params, char final_byte) {
    bool private_mode = !params.empty() && params[0] == '?';
    std::vector<int> p = split(private_mode ? params.substr(1) : params);
    // A missing or zero count means 1, as for cursor moves and scrolls.
    int n = p[0] == 0 ? 1 : p[0];
    // Every CSI sequence cancels a pending wrap, including ones counted as unknown.
    wrap_pending_ = false;
    switch (final_byte) {
    case 'H':
        // Row and column are 1-based, clamped to the grid; a missing column means 1.
        y_ = std::min(rows_, n) - 1;
        x_ = std::min(cols_, p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1;
        return;
    case 'C': x_ = std::min(cols_ - 1, x_ + n); return;
    case 'D': x_ = std::max(0, x_ - n); return;
    case 'A': y_ = std::max(0, y_ - n); return;
    case 'B': y_ = std::min(rows_ - 1, y_ + n); return;
    case 'J':
        // Only a full clear (2) is handled; other forms of J count as unknown.
        if (p[0] == 2) {
            for (ModelCell& c : cells_)
                c = ModelCell{U' ', fg_, bg_};
            return;
        }
        break;
    case 'm': sgr(p); return;
    case 'h':
    case 'l':
        if (private_mode && p[0] == 25) {
            cursor_visible_ = final_byte == 'h';
            return;
        }
        if (private_mode && p[0] == 1049) {
            switch_screen(final_byte == 'h');
            return;
        }
        // Other private modes (mouse reporting, synchronized output and the like) and insert mode
        // are accepted without effect.
        if (private_mode || p[0] == 4) return; // other modes, and insert, change no cell
        break;
    case 'r': // DECSTBM: the scrolling region; the cursor goes home
        margin_top_ = p[0] > 0 ? p[0] - 1 : 0;
        // A bottom margin past the screen is clamped to the last row.
        margin_bottom_ = p.size() > 1 && p[1] > 0 ? std::min(p[1], rows_) - 1 : rows_ - 1;
        x_ = y_ = 0;
        return;
    case 'S': scroll_region(n); return;  // SU
    case 'T': scroll_region(-n); return; // SD
    case 'p':
        // The '!' reaches here as the whole parameter string because intermediates stay in seq_.
        if (params == "!") { // soft reset: colours and the cursor's visibility
            sgr({0});
            cursor_visible_ = true;
            return;
        }
        break;
    default: break;
    }
    ++unknown_;
}

// Rows of the scrolling region move up by `n` (down where negative); the rows brought
// in are blank in the current background.
void TerminalModel::scroll_region(int n) {
    const int height = margin_bottom_ - margin_top_ + 1;
    // The region is copied first so that moving rows within it reads their old contents; with n =
    // 1, row y takes the old row y + 1 and the bottom row is blanked.
    std::vector<ModelCell> region(cells_.begin() + margin_top_ * cols_,
                                  cells_.begin() + (margin_bottom_ + 1) * cols_);
    for (int y = 0; y < height; ++y) {
        const int from = y + n;
        for (int x = 0; x < cols_; ++x)
            cells_[static_cast<size_t>((margin_top_ + y) * cols_ + x)] =
                from >= 0 && from < height ? region[static_cast<size_t>(from * cols_ + x)]
                                           : ModelCell{U' ', fg_, bg_};
    }
}

// As xterm: entering saves the cursor and shows a cleared alternate screen; leaving shows
// the main screen again and restores the cursor saved with it.
void TerminalModel::switch_screen(bool set) {
    if (set) {
        // The cursor is saved in the slot of the screen being left, and the swap happens only from
        // the main screen, so entering twice clears the alternate screen again without losing the
        // main one.
        saved_x_[alternate_] = x_;
        saved_y_[alternate_] = y_;
        if (!alternate_) cells_.swap(other_cells_);
        alternate_ = true;
        for (ModelCell& c : cells_)
            c = ModelCell{U' ', fg_, bg_};
        return;
    }
    if (alternate_) cells_.swap(other_cells_);
    alternate_ = false;
    x_ = saved_x_[0];
    y_ = saved_y_[0];
}

void TerminalModel::sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        int v = p[i];
        if (v == 0) {
            // Reset gives the VGA default, light grey on black, with no blink.
            fg_ = 0xAAAAAA;
            bg_ = 0;
            blink_ = false;
        } else if (v == 5 || v == 25) {
            blink_ = v == 5;
        } else if (v >= 30 && v <= 37) {
            fg_ = ansi_rgb(v - 30);
        } else if (v >= 90 && v <= 97) {
            fg_ = ansi_rgb(v - 90 + 8);
        } else if (v >= 40 && v <= 47) {
            bg_ = ansi_rgb(v - 40);
        } else if ((v == 38 || v == 48) && i + 1 < p.size() && p[i + 1] == 5 && i + 2 < p.size()) {
            (v == 38 ? fg_ : bg_) = xterm_rgb(p[i + 2]);
            i += 2;
        } else if ((v == 38 || v == 48) && i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
            (v == 38 ? fg_ : bg_) =
                static_cast<uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
            i += 4;
        } else {
            ++unknown_;
        }
    }
}

} // namespace term_test
