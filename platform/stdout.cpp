// Standard output: a DOS text stream in front of the ANSI interpreter, which draws
// on the whole screen at the console's cursor.
#include "platform/ansi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/format.h"
#include "platform/machine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <string>

namespace dos {

namespace {

// Each byte the program writes keeps the console busy for 1/speed seconds, charged
// in stream_write, where every way of writing meets, whether bytes come one at a
// time or in runs. The host is asked to let the time pass once it reaches a whole
// millisecond, after the bytes are drawn, so a key that arrives meanwhile stops a
// piece at that byte.
void pace_output(size_t bytes) {
    Machine& m = machine();
    if (m.output_speed == 0 || !host()) return;
    m.output_owed += static_cast<uint64_t>(bytes) * 1000;
    while (m.output_owed >= m.output_speed) {
        const uint64_t ms = std::min<uint64_t>(m.output_owed / m.output_speed, 1000);
        m.output_owed -= ms * m.output_speed;
        host()->output_wait(static_cast<int>(ms));
    }
}

// Bytes that may still go out before the owed output time reaches a whole
// millisecond and the host is asked to let it pass (which may bring input).
size_t bytes_before_output_wait() {
    const Machine& m = machine();
    if (m.output_speed == 0 || !host()) return SIZE_MAX;
    if (m.output_owed >= m.output_speed) return 1;
    return static_cast<size_t>((m.output_speed - m.output_owed + 999) / 1000);
}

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
    pace_output(n);
}

} // namespace

void write_stdout(uint8_t byte) {
    stream_write(&byte, 1);
}

bool write_stdout_until_key(const uint8_t* data, size_t n, size_t* written) {
    // A key already waiting stops the piece after the next byte; else the host says how
    // far input cannot come (without a host it never comes).
    const Machine& m = machine();
    size_t i = 0;
    while (i < n) {
        const bool key_waiting = m.pending_scan >= 0 || !m.keys.empty();
        const size_t limit = key_waiting ? 1
                             : host()    ? std::max<size_t>(1, host()->output_run_limit())
                                         : n;
        // A run ends where output time passes, as input may come while it does.
        const size_t run = std::min({n - i, limit, bytes_before_output_wait()});
        stream_write(data + i, run);
        i += run;
        if (kbhit()) {
            *written = i;
            return true;
        }
    }
    *written = n;
    return false;
}

int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vformat_to(stream_write, format, args);
    va_end(args);
    return n;
}

} // namespace dos
