#include <cstdio>

#include "program/record.h"
#include "program/state.h"
#include "display/textscreen.h"
#include "menu/menu.h"
#include "platform/dos.h"
#include "pointer/mouse.h"
#include "reader/article.h"

namespace {

constexpr int kEndMarker = 0xFA;
constexpr int kAltEndMarker = 0xFF;

// Bytes of the record still to read: no record is larger (a file of zeros would
// otherwise be read to its end, byte by byte).
int32_t g_record_left = 0;

// Next byte of the record, or -1 at the end of a field (End marker, 0xFF, end of
// file, a read error, or the largest record read).
int next_field_byte() {
    if (g_record_left <= 0) return -1;
    --g_record_left;
    int c = std::fgetc(state.dfp);
    if (c == EOF || c == kEndMarker || c == kAltEndMarker) return -1;
    return c;
}

// Reads one field, keeping its first 31 bytes.
void read_field(char (&field)[kFieldLen]) {
    int stored = 0;
    for (int c = next_field_byte(); c >= 0; c = next_field_byte())
        if (stored < kFieldLen) field[stored++] = static_cast<char>(c);
}

void read_text() {
    int row = 0, col = 0;
    for (int c = next_field_byte(); c >= 0; c = next_field_byte()) {
        if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            ++row;
        } else if (c == '\t') {
            col += 5;
            if (col > 80) {
                ++row;
                col = 0;
            }
        } else {
            state.Buffer[row][col] = static_cast<char>(c);
            ++col;
            if (col > 80) {
                ++row;
                col = 0;
            }
        }
        if (row >= kBufferRows) break;
    }
    state.lastline = static_cast<int16_t>(row == 0 ? 1 : row);
}

} // namespace

int16_t ReadInArticle() {
    ClearBuffer();
    g_record_left = largest_record();
    if (!seek_record()) {
        HideMouse();
        DrawMainMenu();
        dos::gotoxy(1, 1);
        show_error("cannot find article!\n");
        ShowMouse();
        return -1;
    }
    read_field(state.Title);
    read_field(state.Author);
    read_text();
    NormalText();
    return 1;
}
