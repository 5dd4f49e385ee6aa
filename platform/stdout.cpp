// Standard output: a DOS text stream in front of the ANSI interpreter, which draws
// on the whole screen at the console's cursor.
#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/format.h"
#include "platform/machine.h"

#include <cstdarg>
#include <string>

namespace dos {

namespace {

// The text stream's translations (LF as CR LF, TAB as spaces) and the interpreter.
void stream_write(const uint8_t* data, size_t n) {
    Machine& m = machine();
    AnsiCanvas canvas{m.vram, m.rows, &m.cursor_x, &m.cursor_y, &m.ansi};
    const size_t passed = ansi_write_text(canvas, data, n);
    m.video_changes += canvas.cells_written;
    m.activity += canvas.cells_written + passed;
    for (uint64_t i = 0; i < canvas.bells; ++i) {
        ++m.bells;
        if (host()) host()->bell();
    }
}

} // namespace

void write_stdout(uint8_t byte) {
    stream_write(&byte, 1);
}

int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vformat_to(stream_write, format, args);
    va_end(args);
    return n;
}

} // namespace dos
