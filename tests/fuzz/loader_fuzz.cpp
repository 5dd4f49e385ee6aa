// The article loader on any content data file: the input is the whole ZEB1.DAT, and
// the record of every Item number that lies in it is loaded from it. Each load must succeed and
// agree with the packer's own reading of the same bytes (fields, rows counted), the buffer must
// hold no End marker and nothing below the last row written.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "program/catalogue.h"
#include "program/state.h"
#include "platform/machine.h"
#include "reader/article.h"
#include "tests/fuzz/fuzz_check.h"
#include "tools/issue-pack/record.h"

namespace {

FILE* open_as_file(const uint8_t* data, size_t size) {
    int fd = memfd_create("ZEB1.DAT", 0);
    FUZZ_REQUIRE(fd >= 0);
    for (size_t done = 0; done < size;) {
        ssize_t n = write(fd, data + done, size - done);
        FUZZ_REQUIRE(n > 0);
        done += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    FILE* f = fdopen(fd, "rb");
    FUZZ_REQUIRE(f != nullptr);
    return f;
}

void require_field(const char (&field)[kFieldLen], const std::string& expected) {
    for (size_t i = 0; i < kFieldLen; ++i) {
        const char want = i < expected.size() ? expected[i] : ' ';
        FUZZ_REQUIRE(field[i] == want);
    }
}

void check_item(std::string_view file, int item) {
    state.article = static_cast<int16_t>(item);
    FUZZ_REQUIRE(ReadInArticle() == 1);

    // The same record read the packer's way.
    std::string title, author, text;
    size_t pos = std::min(file.size(), static_cast<size_t>(TextOff[item - 1]) + 1);
    const size_t limit = static_cast<size_t>(TextOff[item - 1]) + 1 + largest_record();
    pos = issue_pack::read_field(file, pos, title, limit);
    pos = issue_pack::read_field(file, pos, author, limit);
    issue_pack::read_field(file, pos, text, limit);
    // No record is read past the largest one.
    FUZZ_REQUIRE(std::ftell(state.dfp) <= static_cast<long>(limit));
    bool cut = false;
    const int rows = issue_pack::text_rows(text, cut);

    FUZZ_REQUIRE(state.lastline >= 1 && state.lastline <= kBufferRows);
    FUZZ_REQUIRE(state.lastline == rows);
    require_field(state.Title, title);
    require_field(state.Author, author);
    // Checked with the C library (not instrumented), so the checks do not slow the
    // fuzzer down.
    static const std::string kBlankRow(kBufferCols, ' ');
    for (int r = 0; r < kBufferRows; ++r) {
        const char* row = state.Buffer[r];
        FUZZ_REQUIRE(std::memchr(row, issue_pack::kEndMarker, kBufferCols) == nullptr);
        FUZZ_REQUIRE(std::memchr(row, issue_pack::kAltEndMarker, kBufferCols) == nullptr);
        // Rows after the row the text ended on are never written.
        if (r > state.lastline) FUZZ_REQUIRE(std::memcmp(row, kBlankRow.data(), kBufferCols) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dos::reset_machine();
    reset_state();
    state.dfp = open_as_file(data, size);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    // Every record that starts inside the file, and one that lies past its end (all
    // of those load alike: blank).
    bool past_end_checked = false;
    for (int item = 1; item <= kMaxItemNumbers; ++item) {
        const bool past_end = static_cast<size_t>(TextOff[item - 1]) + 1 >= size;
        if (past_end && past_end_checked) continue;
        past_end_checked = past_end_checked || past_end;
        check_item(file, item);
    }
    std::fclose(state.dfp);
    state.dfp = nullptr;
    return 0;
}
