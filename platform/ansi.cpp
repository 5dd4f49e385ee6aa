#include "platform/ansi.h"
#include "platform/colour_order.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/simd.h"

namespace dos {

namespace {

constexpr int kMaxParams = 16;

constexpr uint8_t kEsc = 0x1B;

// What a byte does outside a sequence: most bytes are glyphs, so one table look-up
// keeps the common path short.
enum ByteClass : uint8_t { kGlyph, kCr, kLf, kBs, kBel, kEscClass };

struct ClassTable {
    ByteClass of[256];
    constexpr ClassTable() : of{} {
        for (auto& c : of)
            c = kGlyph;
        of[0x0D] = kCr;  // CR
        of[0x0A] = kLf;  // LF
        of[0x08] = kBs;  // BS
        of[0x07] = kBel; // BEL
        of[kEsc] = kEscClass;
    }
};
constexpr ClassTable kClass;

// ANSI colours count red, green, yellow; VGA's bits are blue, green, red.
constexpr uint8_t vga_colour(int ansi_colour) {
    return kColourOrder[ansi_colour & 7];
}
// One table maps both ways.
static_assert([] {
    for (int c = 0; c < 8; ++c)
        if (kColourOrder[kColourOrder[c]] != c) return false;
    return true;
}());

// What each SGR parameter does to the attribute: a = (a & keep) | set. Parameters
// without a meaning keep everything.
struct SgrTable {
    uint8_t keep[256];
    uint8_t set[256];
    constexpr SgrTable() : keep{}, set{} {
        for (int p = 0; p < 256; ++p) {
            keep[p] = 0xFF;
            set[p] = 0;
        }
        keep[0] = 0x00, set[0] = 0x07; // reset: light grey on black
        set[1] = 0x08;                 // bright
        set[5] = 0x80;                 // blink
        keep[7] = 0x88, set[7] = 0x70; // reverse: black on light grey, bright and blink kept
        keep[8] = 0x80;                // concealed: black on black
        for (int c = 0; c < 8; ++c) {
            keep[30 + c] = 0xF8, set[30 + c] = vga_colour(c);
            keep[40 + c] = 0x8F, set[40 + c] = static_cast<uint8_t>(vga_colour(c) << 4);
        }
    }
};
constexpr SgrTable kSgr;

// The attribute after one SGR parameter.
[[gnu::always_inline]] inline uint8_t sgr_step(uint8_t attr, int param) {
    return static_cast<uint8_t>((attr & kSgr.keep[param]) | kSgr.set[param]);
}

// A cell (character byte, then attribute byte) as one 16-bit store.
constexpr uint16_t cell_bits(uint8_t ch, uint8_t attr) {
    return std::endian::native == std::endian::little ? static_cast<uint16_t>(attr << 8 | ch)
                                                      : static_cast<uint16_t>(ch << 8 | attr);
}

// Blank cells in one attribute, two cells a store: a 16-bit blank would be widened
// for the vector loop through memory, a store the wider load cannot take its value
// from, and the compiler sets that up wherever a glyph run might scroll.
void fill(uint8_t* p, int count, uint8_t attr) {
    const uint32_t cell = cell_bits(' ', attr);
    const uint32_t pair = cell << 16 | cell;
    int i = 0;
    for (; i + 2 <= count; i += 2)
        std::memcpy(p + 2 * i, &pair, 4);
    if (i < count) std::memcpy(p + 2 * i, &pair, 2);
}

#if NOCTURNIX_SSE2
// Up to 16 glyphs at once, without a loop: the glyphs among the 16 bytes at `in` that
// come before the first byte below 0x20 are written in `attr` over the cells at `out`,
// and the cells past them keep what they hold. Returns how many were written (0 to
// 16). Art's glyph runs are short and of every length (half are one or two bytes), so
// a loop that stops where the run stops mispredicts its exit once a run.
// The 16 bytes at `in` and the 16 cells at `out` must all be there.
inline int glyph_block(const uint8_t* in, uint8_t* out, uint8_t attr) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    // Bytes 0x00-0x1F are those whose maximum with 0x1F is 0x1F.
    const __m128i low_limit = _mm_set1_epi8(0x1F);
    const __m128i is_low = _mm_cmpeq_epi8(_mm_max_epu8(bytes, low_limit), low_limit);
    const int count = std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(is_low)) | 0x10000u);
    // Byte lanes of the 32 bytes of cells that take a glyph: those below 2 * count.
    const __m128i new_bytes = _mm_set1_epi8(static_cast<char>(2 * count));
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
    const __m128i halves[2] = {_mm_unpacklo_epi8(bytes, attrs), _mm_unpackhi_epi8(bytes, attrs)};
    auto* where = reinterpret_cast<__m128i*>(out);
    for (int half = 0; half < 2; ++half) {
        const __m128i lanes = _mm_add_epi8(lane, _mm_set1_epi8(static_cast<char>(16 * half)));
        const __m128i take = _mm_cmplt_epi8(lanes, new_bytes);
        const __m128i old = _mm_loadu_si128(where + half);
        _mm_storeu_si128(where + half, _mm_or_si128(_mm_and_si128(take, halves[half]),
                                                    _mm_andnot_si128(take, old)));
    }
    return count;
}
#endif

// The parameter grammar of ESC [ ... : digits make a value (kept in one byte, mod
// 256), ';' starts the next one, '=' and '?' mean nothing, values past the sixteenth
// are dropped. Consumes those bytes and stops at the first other one, which ends the
// parameters (see Run::param_end). The state carries over, so a sequence may be cut
// anywhere between two writes. `on_value` sees each value a ';' completes and keeps
// (the last one is ended by the final byte: st.params[st.nparams] when kept).
// Inlined, so that the caller's state can stay in registers.
template <class OnValue>
[[gnu::always_inline]] inline const uint8_t* param_run(AnsiState& st, const uint8_t* p,
                                                       const uint8_t* end, OnValue on_value) {
    int n = st.nparams;
    int v = n < kMaxParams ? st.params[n] : 0;
    for (; p != end; ++p) {
        const uint8_t b = *p;
        const unsigned digit = b - unsigned{'0'};
        if (digit <= 9) {
            v = (v * 10 + static_cast<int>(digit)) & 0xFF;
        } else if (b == ';') {
            if (n < kMaxParams) {
                st.params[n] = v;
                on_value(v);
                ++n;
            }
            v = 0; // stored below or at the next ';'
        } else if (b != '=' && b != '?') {
            break;
        }
    }
    if (n < kMaxParams) st.params[n] = v;
    st.nparams = n;
    return p;
}

// One buffer's interpretation. The cursor, the parser state and the counters are
// copies in this object, written back at the end: stores into the cells may alias
// anything reached through a pointer, and the compiler would otherwise reload the
// state after every cell written. Nothing here may hand its address out.
struct Run {
    uint8_t* cells;
    int rows;
    int cols;
    size_t row_bytes;
    int x, y;
    AnsiState st;
    uint64_t written = 0, scrolls = 0, bells = 0;
    int lowest = 0;
    // Scrolling turns the rows like a ring instead of moving them: row 0 is stored at
    // row `top` until the end of the write puts them back in order (see finish).
    int top = 0;

    uint8_t* row(int r) const {
        const int stored = r + top < rows ? r + top : r + top - rows;
        return cells + static_cast<size_t>(stored) * row_bytes;
    }

    void note_row() {
        if (y > lowest) lowest = y;
    }

    void erase(uint8_t* from, int count) {
        fill(from, count, st.attr);
        written += static_cast<uint64_t>(count);
    }

    void line_feed() {
        if (y < rows - 1) {
            ++y;
            note_row();
            return;
        }
        top = top + 1 < rows ? top + 1 : 0;
        erase(row(rows - 1), cols);
        ++scrolls;
    }

    // The rows back in order.
    void finish() {
        if (top == 0) return;
        // Rows [0, top) of storage hold the bottom of the canvas: set them aside, move
        // the rest up, put them after it.
        const size_t low = static_cast<size_t>(top) * row_bytes;
        const size_t high = static_cast<size_t>(rows - top) * row_bytes;
        uint8_t small[kMaxRows * kCols * 2]; // a whole screen
        if (low > sizeof small) {
            rotate_rows();
        } else {
            std::memcpy(small, cells, low);
            std::memmove(cells, cells + low, high);
            std::memcpy(cells + high, small, low);
        }
        top = 0;
    }

    // The same for a canvas taller than a screen (a whole piece, up to a million rows),
    // in place: three reversals of rows, so no second canvas is ever needed.
    void rotate_rows() {
        const auto reverse = [this](int from, int to) { // rows [from, to)
            uint8_t row_aside[kMaxCanvasCols * 2];
            for (--to; from < to; ++from, --to) {
                uint8_t* a = cells + static_cast<size_t>(from) * row_bytes;
                uint8_t* b = cells + static_cast<size_t>(to) * row_bytes;
                std::memcpy(row_aside, a, row_bytes);
                std::memcpy(a, b, row_bytes);
                std::memcpy(b, row_aside, row_bytes);
            }
        };
        reverse(0, top);
        reverse(top, rows);
        reverse(0, rows);
    }

    // A run of glyphs, a row at a time: the common case. Writing column 80 wraps at
    // once (scrolling on the last row); with wrap off the cursor stays in column 80
    // and the next glyph overwrites it.
    [[gnu::always_inline]] const uint8_t* glyph_run(const uint8_t* p, const uint8_t* end) {
        const uint8_t attr = st.attr;
        while (p != end && kClass.of[*p] == kGlyph) {
            const uint8_t* q = p;
#if NOCTURNIX_SSE2
            if (end - p >= 16 && x <= cols - 16) q += glyph_block(p, row(y) + x * 2, attr);
#endif
            if (q == p) {
                // Near the end of the row or of the buffer, or a glyph below 0x20.
                const uint8_t* stop = p + (end - p < cols - x ? end - p : cols - x);
                uint8_t* out = row(y) + x * 2;
                for (; q != stop && (*q >= 0x20 || kClass.of[*q] == kGlyph); ++q, out += 2) {
                    const uint16_t cell = cell_bits(*q, attr);
                    std::memcpy(out, &cell, 2);
                }
            }
            written += static_cast<uint64_t>(q - p);
            x += static_cast<int>(q - p);
            p = q;
            if (x < cols) continue;
            if (st.wrap) {
                x = 0;
                line_feed();
            } else {
                x = cols - 1;
            }
        }
        return p;
    }

    // A control byte outside any sequence.
    void control(uint8_t b) {
        switch (kClass.of[b]) {
        case kCr: x = 0; break;
        case kLf: line_feed(); break;
        case kBs:
            if (x > 0) --x;
            break;
        case kBel: ++bells; break;
        case kEscClass: st.phase = AnsiState::Phase::kEscape; break;
        case kGlyph: break; // glyph_run's
        }
    }

    // A byte outside any sequence, taken one at a time.
    void plain(uint8_t b) {
        if (kClass.of[b] == kGlyph)
            glyph_run(&b, &b + 1);
        else
            control(b);
    }

    int count() const {
        return st.nparams < kMaxParams ? st.nparams + 1 : kMaxParams;
    }
    // Parameter i for a move: missing or 0 counts as 1.
    int amount(int i) const {
        int v = i < count() ? st.params[i] : 0;
        return v == 0 ? 1 : v;
    }

    void sgr() {
        uint8_t a = st.attr;
        for (int i = 0, n = count(); i < n; ++i) {
            a = sgr_step(a, st.params[i]);
        }
        st.attr = a;
    }

    void set_wrap(bool on) {
        for (int i = 0; i < count(); ++i)
            if (st.params[i] == 7) st.wrap = on;
    }

    // The final byte of ESC [ ... : act on it and go back to plain bytes.
    [[gnu::always_inline]] void final_byte(uint8_t b) {
        st.phase = AnsiState::Phase::kNormal;
        if (b == 'm') { // the most common by far
            sgr();
            return;
        }
        switch (b) {
        case 'A': y = std::clamp(y - amount(0), 0, rows - 1); break; // cursor up
        case 'B': y = std::clamp(y + amount(0), 0, rows - 1); break; // cursor down
        case 'C': x = std::clamp(x + amount(0), 0, cols - 1); break; // cursor right
        case 'D': x = std::clamp(x - amount(0), 0, cols - 1); break; // cursor left
        case 'H':                                                    // position
        case 'f': {
            int row = amount(0), col = amount(1);
            if (row > rows) break;
            y = row - 1;
            x = col > cols ? cols - 1 : col - 1;
            break;
        }
        case 'J':    // erase display, whatever the parameter
            top = 0; // every row the same now
            erase(cells, rows * cols);
            x = y = 0;
            break;
        case 'K': erase(row(y) + x * 2, cols - x); break; // erase to end of line
        case 's':
            st.saved_x = x;
            st.saved_y = y;
            break;
        case 'u':
            x = std::clamp(st.saved_x, 0, cols - 1);
            y = std::clamp(st.saved_y, 0, rows - 1);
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
        st.phase = AnsiState::Phase::kParams;
        st.nparams = 0;
        st.params[0] = 0; // each later parameter is zeroed when its ';' arrives
    }

    // The byte that ends a sequence's parameters: a quote opens a string of a key
    // reassignment, ESC abandons the sequence for a new one, anything else is the
    // final byte.
    [[gnu::always_inline]] void param_end(uint8_t b) {
        if (b == '"' || b == '\'') {
            st.quote = b;
            st.phase = AnsiState::Phase::kQuote;
        } else if (b == kEsc) {
            st.phase = AnsiState::Phase::kEscape;
        } else {
            final_byte(b);
        }
    }

    // A whole ESC [ ... final from `p`, just past the '[', in one pass: an SGR's
    // attribute is worked out as the parameters come, so the most common sequence is
    // done when its final byte is read. A sequence cut off by the end of the buffer
    // leaves the parser waiting for the rest.
    [[gnu::always_inline]] const uint8_t* sequence(const uint8_t* p, const uint8_t* end) {
        start_params();
        uint8_t a = st.attr;
        p = param_run(st, p, end, [&a](int v) { a = sgr_step(a, v); });
        if (p == end) return p; // the rest comes with the next write
        if (*p == 'm') {
            st.phase = AnsiState::Phase::kNormal;
            if (st.nparams < kMaxParams) a = sgr_step(a, st.params[st.nparams]);
            st.attr = a;
            return p + 1;
        }
        param_end(*p);
        return p + 1;
    }

    [[gnu::always_inline]] void write(const uint8_t* p, const uint8_t* end) {
        while (p != end) {
            switch (st.phase) {
            case AnsiState::Phase::kNormal:
                // Glyph runs, controls and whole sequences, without a round through the
                // phases for each byte.
                while (p != end) {
                    const ByteClass c = kClass.of[*p];
                    if (c == kGlyph) {
                        p = glyph_run(p, end);
                        continue;
                    }
                    ++p;
                    if (c != kEscClass) {
                        control(p[-1]);
                        continue;
                    }
                    // ESC: a following '[' opens a sequence; anything else drops the
                    // ESC and is then an ordinary byte.
                    if (p == end) {
                        st.phase = AnsiState::Phase::kEscape;
                        return;
                    }
                    if (*p != '[') continue;
                    p = sequence(p + 1, end);
                    if (st.phase != AnsiState::Phase::kNormal) break;
                }
                break;
            case AnsiState::Phase::kParams:
                p = param_run(st, p, end, [](int) {});
                if (p != end) param_end(*p++);
                break;
            case AnsiState::Phase::kEscape:
                if (*p == '[') {
                    ++p;
                    start_params();
                } else {
                    st.phase = AnsiState::Phase::kNormal; // the byte is handled as a plain one
                }
                break;
            case AnsiState::Phase::kQuote:
                if (*p++ == st.quote) st.phase = AnsiState::Phase::kParams;
                break;
            }
        }
    }
};

} // namespace

uint8_t ansi_to_vga(int ansi_colour) {
    return vga_colour(ansi_colour);
}

namespace {

// A run over the canvas, from its cursor and state.
[[gnu::always_inline]] inline Run start_run(const AnsiCanvas& canvas) {
    const int cols = std::clamp(canvas.cols, 1, kMaxCanvasCols);
    Run r{canvas.cells,
          canvas.rows,
          cols,
          static_cast<size_t>(cols) * 2,
          std::clamp(*canvas.cursor_x, 0, cols - 1),
          std::clamp(*canvas.cursor_y, 0, canvas.rows - 1),
          *canvas.st};
    // A state copied in from elsewhere must not index outside the parameter array.
    if (r.st.nparams < 0 || r.st.nparams > kMaxParams) r.st.nparams = kMaxParams;
    r.lowest = canvas.lowest_row;
    r.note_row();
    return r;
}

// The run's rows, cursor, state and counters back into the canvas.
[[gnu::always_inline]] inline void end_run(AnsiCanvas& canvas, Run& r) {
    r.finish();
    *canvas.cursor_x = r.x;
    *canvas.cursor_y = r.y;
    *canvas.st = r.st;
    canvas.cells_written += r.written;
    canvas.scrolls += r.scrolls;
    canvas.bells += r.bells;
    canvas.lowest_row = r.lowest;
}

// The text stream's translations: passes the bytes on in pieces, `pass(bytes, n)`,
// with CR LF for each LF and spaces up to the next multiple of 8 columns for each TAB
// (`column()` is the cursor's column at that point). Returns how many bytes it passed.
template <typename Pass, typename Column>
size_t translate_text(const uint8_t* data, size_t n, Pass pass, Column column) {
    static const uint8_t kCrLf[2] = {'\r', '\n'};
    static const uint8_t kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    size_t passed = 0;
    size_t run = 0; // start of the bytes not yet passed on
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != '\n' && data[i] != '\t') continue;
        pass(data + run, i - run);
        passed += i - run;
        if (data[i] == '\n') {
            pass(kCrLf, 2);
            passed += 2;
        } else {
            const auto spaces = static_cast<size_t>(8 - column() % 8);
            pass(kSpaces, spaces);
            passed += spaces;
        }
        run = i + 1;
    }
    pass(data + run, n - run);
    return passed + (n - run);
}

} // namespace

void ansi_write(AnsiCanvas& canvas, const uint8_t* data, size_t n) {
    if (canvas.rows < 1) return;
    Run r = start_run(canvas);
    r.write(data, data + n);
    end_run(canvas, r);
}

size_t ansi_write_text(AnsiCanvas& canvas, const uint8_t* data, size_t n) {
    if (canvas.rows < 1) { // nothing to draw on: only the count
        return translate_text(
            data, n, [](const uint8_t*, size_t) {}, [] { return 0; });
    }
    // One run for the whole text, its pieces included.
    Run r = start_run(canvas);
    const size_t passed = translate_text(
        data, n, [&r](const uint8_t* p, size_t k) { r.write(p, p + k); }, [&r] { return r.x; });
    end_run(canvas, r);
    return passed;
}

} // namespace dos
