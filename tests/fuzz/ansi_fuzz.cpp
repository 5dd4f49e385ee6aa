// The ANSI interpreter on any bytes: on a canvas of any height and width, fed in two pieces, as
// it is and as text, and as the machine's standard output in both text modes. Nothing
// may be written outside the canvas or video memory's shown rows, and the cursor must
// stay on the screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xA5;

// `text`: as standard output passes the bytes on, LF as CR LF and TAB as spaces.
void canvas_run(const uint8_t* data, size_t size, bool text) {
    const int rows = size > 0 ? 1 + data[0] % 60 : 25;
    const size_t split = size > 1 ? data[1] % size : 0;
    // Mostly the screen's width, else any from 1 to 255.
    const int cols = size > 2 && data[2] % 2 ? 1 + data[2] % dos::kMaxCanvasCols : dos::kCols;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols) * 2;
    std::vector<uint8_t> memory(kGuard + cells + kGuard, kGuardByte);
    uint8_t* canvas_cells = memory.data() + kGuard;
    for (size_t i = 0; i < cells; i += 2) {
        canvas_cells[i] = ' ';
        canvas_cells[i + 1] = 0x07;
    }
    int x = 0, y = 0;
    dos::AnsiState st;
    dos::AnsiCanvas canvas{canvas_cells, rows, &x, &y, &st};
    canvas.cols = cols;
    auto write = [text](dos::AnsiCanvas& to, const uint8_t* bytes, size_t n) {
        if (text)
            dos::ansi_write_text(to, bytes, n);
        else
            dos::ansi_write(to, bytes, n);
    };
    for (auto [from, to] : {std::pair{size_t{0}, split}, std::pair{split, size}}) {
        write(canvas, data + from, to - from);
        FUZZ_REQUIRE(x >= 0 && x < cols);
        FUZZ_REQUIRE(y >= 0 && y < rows);
        FUZZ_REQUIRE(canvas.lowest_row >= 0 && canvas.lowest_row < rows);
        FUZZ_REQUIRE(st.nparams >= 0 && st.nparams <= 16);
        FUZZ_REQUIRE(st.saved_x >= 0 && st.saved_x < cols);
        FUZZ_REQUIRE(st.saved_y >= 0 && st.saved_y < rows);
    }
    for (size_t i = 0; i < kGuard; ++i) {
        FUZZ_REQUIRE(memory[i] == kGuardByte);
        FUZZ_REQUIRE(memory[kGuard + cells + i] == kGuardByte);
    }

    // One byte at a time only the state machine runs: the fast paths of whole buffers
    // must come to the same cells, cursor, state and counters.
    std::vector<uint8_t> bytewise_cells(cells);
    for (size_t i = 0; i < cells; i += 2) {
        bytewise_cells[i] = ' ';
        bytewise_cells[i + 1] = 0x07;
    }
    int bx = 0, by = 0;
    dos::AnsiState bst;
    dos::AnsiCanvas bytewise{bytewise_cells.data(), rows, &bx, &by, &bst};
    bytewise.cols = cols;
    for (size_t i = 0; i < size; ++i)
        write(bytewise, data + i, 1);
    FUZZ_REQUIRE(std::memcmp(bytewise_cells.data(), canvas_cells, cells) == 0);
    FUZZ_REQUIRE(bx == x && by == y && bst == st);
    FUZZ_REQUIRE(bytewise.cells_written == canvas.cells_written);
    FUZZ_REQUIRE(bytewise.scrolls == canvas.scrolls && bytewise.bells == canvas.bells);
    FUZZ_REQUIRE(bytewise.lowest_row == canvas.lowest_row);
}

void stdout_run(const uint8_t* data, size_t size, int mode) {
    dos::reset_machine();
    dos::textmode(mode);
    dos::Machine& m = dos::machine();
    const size_t shown = static_cast<size_t>(m.rows) * dos::kCols * 2;
    std::vector<uint8_t> hidden(m.vram + shown, m.vram + sizeof m.vram);
    const size_t keys = m.keys.size();
    for (size_t i = 0; i < size; ++i) {
        dos::write_stdout(data[i]);
        FUZZ_REQUIRE(m.cursor_x >= 0 && m.cursor_x < dos::kCols);
        FUZZ_REQUIRE(m.cursor_y >= 0 && m.cursor_y < m.rows);
    }
    // Rows below the mode's screen are not video memory the program can see.
    FUZZ_REQUIRE(hidden.empty() || std::memcmp(hidden.data(), m.vram + shown, hidden.size()) == 0);
    // A status request must never type into the keyboard buffer.
    FUZZ_REQUIRE(m.keys.size() == keys);
    FUZZ_REQUIRE(m.mode == mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    canvas_run(data, size, false);
    canvas_run(data, size, true);
    stdout_run(data, size, 3);
    stdout_run(data, size, 64);
    return 0;
}
