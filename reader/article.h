// Articles: the loader of Article records into the Article buffer, and the scrolling
// article viewer.
#pragma once
#include <cstdint>

int16_t ReadInArticle();
void ShowArticle();
void DrawText();
void DrawPercent();
