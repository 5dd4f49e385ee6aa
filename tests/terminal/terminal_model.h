// A small model of a terminal for the tests: it understands what the renderer and
// the host emit (cursor positioning, SGR colours and blink, erase, scrolling regions and
// scrolling, cursor visibility, UTF-8 text with deferred wrap) and keeps a grid of cells with RGB
// colours. Like xterm it has a main and an alternate screen (mode 1049), each with its own saved
// cursor, and takes what a program's reset sends (soft reset, scroll region, character sets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace term_test {

struct ModelCell {
    char32_t cp = U' ';
    uint32_t fg = 0xAAAAAA, bg = 0x000000;
    bool blink = false; // written with SGR 5
};

class TerminalModel {
  public:
    TerminalModel(int cols, int rows);
    void feed(const std::string& bytes);

    const ModelCell& at(int x, int y) const { return cells_[static_cast<size_t>(y * cols_ + x)]; }
    bool on_alternate_screen() const { return alternate_; }
    int cursor_x() const { return x_; }
    int cursor_y() const { return y_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool scrolled() const { return scrolled_; } // text ran off the bottom
    int unknown_sequences() const { return unknown_; }

  private:
    void csi(const std::string& params, char final_byte);
    void sgr(const std::vector<int>& p);
    void put(char32_t cp);
    void switch_screen(bool set);
    void scroll_region(int n);

    int cols_, rows_;
    std::vector<ModelCell> cells_;
    int x_ = 0, y_ = 0;
    bool wrap_pending_ = false;
    bool cursor_visible_ = true;
    bool scrolled_ = false;
    int unknown_ = 0;
    uint32_t fg_ = 0xAAAAAA, bg_ = 0;
    bool blink_ = false;
    // The screen not shown, and each screen's saved cursor (main, alternate).
    std::vector<ModelCell> other_cells_;
    bool alternate_ = false;
    int saved_x_[2] = {0, 0}, saved_y_[2] = {0, 0};
    int margin_top_ = 0, margin_bottom_; // the scrolling region, 0-based rows
    // Parser
    enum class State { kGround, kEscape, kCharset, kCsi, kUtf8 } state_ = State::kGround;
    std::string seq_;
    int utf8_left_ = 0;
    char32_t cp_ = 0;
};

// RGB of a 256-colour palette index the way xterm sets it up (16 system colours
// taken as the VGA ones).
uint32_t xterm_rgb(int index);

} // namespace term_test
