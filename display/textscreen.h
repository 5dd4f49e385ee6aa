// Putting the text screen into a known state: the two text modes and plain colours.
#pragma once

void LowRes();     // 80x25 colour text mode
void HighRes();    // 80x50 colour text mode
void NormalText(); // attribute reset on standard output, light grey on black

// The reader's error message at the cursor: "ERROR: " blinking light red on black, the
// message in light red, then white for what follows.
void show_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Kept for completeness; nothing in the reader calls them.
void QuitMenu();
void DosOff();
void DosOn();
