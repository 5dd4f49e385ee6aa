// The main menu's drawing: toolbar, pull-down box with its opening animation, its
// removal, and the full repaint over the current design's picture.
#pragma once

void DrawToolBar();
void DrawMenuSelects();
void PopUp();
void DrawMenu();
void EraseMenu();
void DrawMainMenu();
