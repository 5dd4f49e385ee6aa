// The pointer interface: a thin layer over the INT 33h mouse driver. Every operation
// but InitMouse does nothing while the Program state's Mouse flag is 0, so callers use
// them unconditionally and give the values they read a starting value first.
#pragma once
#include <cstdint>

int InitMouse();
void ShowMouse();
void HideMouse();
void GetMouseStatus(int16_t* x, int16_t* y, int16_t* button);
void GetTextMouseStatus(int16_t* x, int16_t* y, int16_t* button);
void SetMousePosition(int16_t x, int16_t y);
void SetMouseMinMaxY(int16_t ymin, int16_t ymax);
// Wheel notches the status reads have seen since the last call (down positive); the
// driver's wheel extension is asked for by InitMouse. An addition for the article
// viewer: the PC's mouse had no wheel.
int16_t take_mouse_wheel();

// Wrappers that the reader itself never calls.
void SetMouseMinMaxX(int16_t xmin, int16_t xmax);
void GetMouseButtonPressInfo(int16_t* button, int16_t* buttonstatus, int16_t* presses, int16_t* x,
                             int16_t* y);
void GetMouseButtonReleaseInfo(int16_t* button, int16_t* buttonstatus, int16_t* presses, int16_t* x,
                               int16_t* y);
void GetMouseMotionCounters(int16_t* xcounter, int16_t* ycounter);
void SetMouseMickeyRatio(int16_t x, int16_t y);
void SetMouseProtectPosition(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void MouseGraphicArrow();
