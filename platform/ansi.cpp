#include "platform/ansi.h"

#include <cstring>

namespace dos {

namespace {

constexpr int kRowBytes = kCols * 2;
constexpr int kMaxParams = 16;

constexpr uint8_t kEsc = 0x1B;

// What a byte does outside a sequence: most bytes are glyphs, so one table look-up
// keeps the common path short.
enum ByteClass : uint8_t { Glyph, Cr, Lf, Bs, Bel, Esc };

struct ClassTable {
    ByteClass of[256];
    constexpr ClassTable() : of{} {
        for (auto& c : of)
            c = Glyph;
        of[0x0D] = Cr;  // CR
        of[0x0A] = Lf;  // LF
        of[0x08] = Bs;  // BS
        of[0x07] = Bel; // BEL
        of[kEsc] = Esc;
    }
};
constexpr ClassTable kClass;

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Working copy of the canvas while one buffer is interpreted; written back at the end.
struct Run {
    uint8_t* cells;
    int rows;
    int x, y;
    AnsiState& st;
    uint64_t written = 0, scrolls = 0, bells = 0;
    int lowest = 0;

    void note_row() {
        if (y > lowest) lowest = y;
    }

    void fill(int from_cell, int count) {
        uint8_t* p = cells + from_cell * 2;
        for (int i = 0; i < count; ++i) {
            p[2 * i] = ' ';
            p[2 * i + 1] = st.attr;
        }
        written += static_cast<uint64_t>(count);
    }

    void scroll_up() {
        std::memmove(cells, cells + kRowBytes, static_cast<size_t>((rows - 1) * kRowBytes));
        fill((rows - 1) * kCols, kCols);
        ++scrolls;
    }

    void line_feed() {
        if (y < rows - 1) {
            ++y;
            note_row();
        } else {
            scroll_up();
        }
    }

    void glyph(uint8_t b) {
        uint8_t* p = cells + (y * kCols + x) * 2;
        p[0] = b;
        p[1] = st.attr;
        ++written;
        if (x < kCols - 1) {
            ++x;
        } else if (st.wrap) {
            x = 0;
            line_feed();
        }
    }

    // A byte outside any sequence.
    void plain(uint8_t b) {
        switch (kClass.of[b]) {
        case Glyph: glyph(b); break;
        case Cr: x = 0; break;
        case Lf: line_feed(); break;
        case Bs:
            if (x > 0) --x;
            break;
        case Bel: ++bells; break;
        case Esc: st.phase = AnsiState::Phase::Escape; break;
        }
    }

    int count() const { return st.nparams < kMaxParams ? st.nparams + 1 : kMaxParams; }
    // Parameter i for a move: missing or 0 counts as 1.
    int amount(int i) const {
        int v = i < count() ? st.params[i] : 0;
        return v == 0 ? 1 : v;
    }

    void sgr() {
        for (int i = 0; i < count(); ++i) {
            int p = st.params[i];
            uint8_t a = st.attr;
            if (p == 0)
                a = 0x07;
            else if (p == 1)
                a = static_cast<uint8_t>(a | 0x08);
            else if (p == 5)
                a = static_cast<uint8_t>(a | 0x80);
            else if (p == 7)
                a = static_cast<uint8_t>((a & 0x88) | 0x70);
            else if (p == 8)
                a = static_cast<uint8_t>(a & 0x80);
            else if (p >= 30 && p <= 37)
                a = static_cast<uint8_t>((a & 0xF8) | ansi_to_vga(p - 30));
            else if (p >= 40 && p <= 47)
                a = static_cast<uint8_t>((a & 0x8F) | (ansi_to_vga(p - 40) << 4));
            st.attr = a;
        }
    }

    void set_wrap(bool on) {
        for (int i = 0; i < count(); ++i)
            if (st.params[i] == 7) st.wrap = on;
    }

    // The final byte of ESC [ ... : act on it and go back to plain bytes.
    void final_byte(uint8_t b) {
        st.phase = AnsiState::Phase::Normal;
        switch (b) {
        case 'A': y = clamp(y - amount(0), 0, rows - 1); break;  // cursor up
        case 'B': y = clamp(y + amount(0), 0, rows - 1); break;  // cursor down
        case 'C': x = clamp(x + amount(0), 0, kCols - 1); break; // cursor right
        case 'D': x = clamp(x - amount(0), 0, kCols - 1); break; // cursor left
        case 'H':                                                // position
        case 'f': {
            int row = amount(0), col = amount(1);
            if (row > rows) break;
            y = row - 1;
            x = col > kCols ? kCols - 1 : col - 1;
            break;
        }
        case 'J': // erase display, whatever the parameter
            fill(0, rows * kCols);
            x = y = 0;
            break;
        case 'K': fill(y * kCols + x, kCols - x); break; // erase to end of line
        case 'm': sgr(); break;
        case 's':
            st.saved_x = x;
            st.saved_y = y;
            break;
        case 'u':
            x = clamp(st.saved_x, 0, kCols - 1);
            y = clamp(st.saved_y, 0, rows - 1);
            break;
        case 'h': set_wrap(true); break;
        case 'l': set_wrap(false); break;
        case 'n': break; // status report: never typed into the keyboard
        case 'p': break; // key reassignment: never applied
        default: plain(b); break;
        }
        note_row();
    }

    void start_params() {
        st.phase = AnsiState::Phase::Params;
        st.nparams = 0;
        st.param_started = false;
        st.params[0] = 0; // each later parameter is zeroed when its ';' arrives
    }

    void param_byte(uint8_t b) {
        if (b >= '0' && b <= '9') {
            if (st.nparams < kMaxParams)
                st.params[st.nparams] = (st.params[st.nparams] * 10 + (b - '0')) & 0xFF;
            st.param_started = true;
        } else if (b == ';') {
            if (st.nparams < kMaxParams) ++st.nparams;
            if (st.nparams < kMaxParams) st.params[st.nparams] = 0;
            st.param_started = false;
        } else if (b == '=' || b == '?') {
            // private-mode markers carry no meaning here
        } else if (b == '"' || b == '\'') {
            st.quote = b;
            st.phase = AnsiState::Phase::Quote;
        } else if (b == kEsc) {
            // a new sequence abandons the unfinished one
            st.phase = AnsiState::Phase::Escape;
        } else {
            final_byte(b);
        }
    }

    void step(uint8_t b) {
        switch (st.phase) {
        case AnsiState::Phase::Normal: plain(b); break;
        case AnsiState::Phase::Escape:
            if (b == '[') {
                start_params();
            } else {
                st.phase = AnsiState::Phase::Normal;
                plain(b);
            }
            break;
        case AnsiState::Phase::Params: param_byte(b); break;
        case AnsiState::Phase::Quote:
            if (b == st.quote) st.phase = AnsiState::Phase::Params;
            break;
        }
    }
};

// The common case: a run of glyphs outside any sequence, written a row at a time with
// the state in plain locals (stores into the cells may alias anything reached through
// a pointer, so the compiler would otherwise reload it after every byte).
const uint8_t* glyph_run(Run& r, const uint8_t* p, const uint8_t* end) {
    const uint8_t attr = r.st.attr;
    int x = r.x;
    uint64_t written = 0;
    while (p != end && kClass.of[*p] == Glyph) {
        uint8_t* row = r.cells + r.y * kRowBytes;
        int start = x;
        while (x < kCols && p != end && kClass.of[*p] == Glyph) {
            row[2 * x] = *p++;
            row[2 * x + 1] = attr;
            ++x;
        }
        written += static_cast<uint64_t>(x - start);
        if (x < kCols) break;
        if (!r.st.wrap) {
            // Wrap off: the cursor stays in column 80 and the next glyph overwrites it.
            x = kCols - 1;
            continue;
        }
        x = 0;
        r.line_feed();
    }
    r.x = x;
    r.written += written;
    return p;
}

// Digits, ';', '=' and '?' of a sequence's parameters, in a tight loop; stops at the
// first other byte, which the caller hands to the state machine.
const uint8_t* param_run(AnsiState& st, const uint8_t* p, const uint8_t* end) {
    int n = st.nparams;
    int v = n < kMaxParams ? st.params[n] : 0;
    for (; p != end; ++p) {
        uint8_t b = *p;
        if (b >= '0' && b <= '9') {
            v = (v * 10 + (b - '0')) & 0xFF;
            st.param_started = true;
        } else if (b == ';') {
            if (n < kMaxParams) {
                st.params[n] = v;
                ++n;
            }
            v = 0; // stored below or at the next ';'
            st.param_started = false;
        } else if (b != '=' && b != '?') {
            break;
        }
    }
    if (n < kMaxParams) st.params[n] = v;
    st.nparams = n;
    return p;
}

} // namespace

uint8_t ansi_to_vga(int ansi_colour) {
    static constexpr uint8_t kVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kVga[ansi_colour & 7];
}

void ansi_write(AnsiCanvas& canvas, const uint8_t* data, size_t n) {
    if (canvas.rows < 1) return;
    // A state copied in from elsewhere must not index outside the parameter array.
    if (canvas.st->nparams < 0 || canvas.st->nparams > kMaxParams) canvas.st->nparams = kMaxParams;
    Run r{canvas.cells, canvas.rows, clamp(*canvas.cursor_x, 0, kCols - 1),
          clamp(*canvas.cursor_y, 0, canvas.rows - 1), *canvas.st};
    r.lowest = canvas.lowest_row;
    r.note_row();
    const uint8_t* p = data;
    const uint8_t* end = data + n;
    while (p != end) {
        if (r.st.phase == AnsiState::Phase::Normal && kClass.of[*p] == Glyph) {
            p = glyph_run(r, p, end);
            continue;
        }
        if (r.st.phase == AnsiState::Phase::Params) {
            p = param_run(r.st, p, end);
            if (p == end) break;
        }
        r.step(*p++);
    }
    *canvas.cursor_x = r.x;
    *canvas.cursor_y = r.y;
    canvas.cells_written += r.written;
    canvas.scrolls += r.scrolls;
    canvas.bells += r.bells;
    canvas.lowest_row = r.lowest;
}

} // namespace dos
