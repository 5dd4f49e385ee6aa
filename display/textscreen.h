// Putting the text screen into a known state: the two text modes and plain colours.
#pragma once

void LowRes();     // 80x25 colour text mode
void HighRes();    // 80x50 colour text mode
void NormalText(); // attribute reset on standard output, light grey on black

// Kept for completeness; nothing in the reader calls them.
void QuitMenu();
void DosOff();
void DosOn();
