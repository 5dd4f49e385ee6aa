// The eleven full-screen pictures. Each switches to its text mode, clears the screen
// and copies its picture into video memory.
#pragma once

void Menu1();
void Menu2();
void Menu3();
void Menu4();
void Menu5();
void Menu6();
void Menu7();
void Menu8();
void OpenMenu();
void ShowReader();
void ShowCloser();
