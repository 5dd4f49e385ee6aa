// Helpers for running the whole reader headless in a test: a scratch issue folder
// with records placed at their compiled offsets, and readers for the final screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "program/catalogue.h"
#include "program/state.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "tools/replay/replay.h"

namespace fixture {

// A fresh folder; `records` go into its ZEB1.DAT, each starting one byte after its
// item's stored offset. Without records the folder has no ZEB1.DAT at all.
inline std::string issue_folder(const std::map<int, std::string>& records, bool with_data = true) {
    char tmpl[] = "/tmp/nocturnix-test-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    if (!with_data) return dir;
    std::string data;
    for (const auto& [item, bytes] : records) {
        const size_t start = static_cast<size_t>(TextOff[item - 1]) + 1;
        if (data.size() < start + bytes.size()) data.resize(start + bytes.size(), '\0');
        data.replace(start, bytes.size(), bytes);
    }
    FILE* f = std::fopen((dir + "/ZEB1.DAT").c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return dir;
}

// `settle_ms`: the quiet time after the last step that ends the run.
inline replay::ReplayResult play(const std::string& dir, const std::string& keys,
                                 bool mouse = true, int64_t settle_ms = 1000) {
    replay::ReplayOptions options;
    options.dir = dir;
    options.script = keys;
    options.script_name = "test";
    options.separator = ';';
    options.mouse = mouse;
    options.settle_ms = settle_ms;
    replay::ReplayResult r = replay::run_replay(options);
    EXPECT_TRUE(r.ok) << r.error;
    return r;
}

inline uint8_t char_at(const replay::ReplayResult& r, int col, int row) {
    return r.cells[static_cast<size_t>(((row - 1) * 80 + (col - 1)) * 2)];
}

inline uint8_t attr(const replay::ReplayResult& r, int col, int row) {
    return r.cells[static_cast<size_t>(((row - 1) * 80 + (col - 1)) * 2 + 1)];
}

// Characters of columns `from` to `to` on `row`, as stored (code page 437).
inline std::string text(const replay::ReplayResult& r, int row, int from = 1, int to = 80) {
    std::string s;
    for (int c = from; c <= to; ++c)
        s += static_cast<char>(char_at(r, c, row));
    return s;
}

inline std::string trimmed(std::string s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// A rectangle of the final screen as a person sees it, for tests written as picture
// literals: its characters as rows of UTF-8 (code page 437 shown as Unicode), and its
// attributes as rows of one letter a cell, from a legend the test gives.
struct Region {
    const replay::ReplayResult& r;
    int col, row, width, height; // 1-based top-left cell and size

    // Rows joined by '\n', each ending in one.
    std::string text() const {
        std::string s;
        for (int y = row; y < row + height; ++y) {
            for (int x = col; x < col + width; ++x)
                s += cp437::to_utf8(char_at(r, x, y));
            s += '\n';
        }
        return s;
    }

    // An attribute the legend lacks shows as '?'.
    std::string attrs(const std::map<uint8_t, char>& legend) const {
        std::string s;
        for (int y = row; y < row + height; ++y) {
            for (int x = col; x < col + width; ++x) {
                const auto found = legend.find(attr(r, x, y));
                s += found == legend.end() ? '?' : found->second;
            }
            s += '\n';
        }
        return s;
    }
};

// An article record: title, author and lines with CR LF.
inline std::string article(const std::string& title, const std::string& author, int lines) {
    std::string r = title + "\xFA" + author + "\xFA";
    for (int i = 1; i <= lines; ++i)
        r += "line " + std::to_string(i) + "\r\n";
    return r + "\xFA";
}

} // namespace fixture
