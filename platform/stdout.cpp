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

void interpret(const uint8_t* data, size_t n) {
    Machine& m = machine();
    AnsiCanvas canvas{m.vram, m.rows, &m.cursor_x, &m.cursor_y, &m.ansi};
    ansi_write(canvas, data, n);
    m.video_changes += canvas.cells_written;
    m.activity += canvas.cells_written + n;
    for (uint64_t i = 0; i < canvas.bells; ++i) {
        ++m.bells;
        if (host()) host()->bell();
    }
}

// The text stream's translations: LF goes out as CR LF, TAB as spaces up to the
// next multiple of 8 columns.
void stream_write(const uint8_t* data, size_t n) {
    static const uint8_t kCrLf[2] = {'\r', '\n'};
    static const uint8_t kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    size_t run = 0; // start of the bytes not yet passed on
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != '\n' && data[i] != '\t') continue;
        interpret(data + run, i - run);
        if (data[i] == '\n')
            interpret(kCrLf, 2);
        else
            interpret(kSpaces, static_cast<size_t>(8 - machine().cursor_x % 8));
        run = i + 1;
    }
    interpret(data + run, n - run);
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
