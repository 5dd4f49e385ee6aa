// The packer's source parsers on any bytes. An accepted article is a record of exactly
// three fields that reads back as the title and author it reported; an accepted ANSI
// file is its bytes plus one End marker; a refusal names the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "tools/issue-pack/record.h"
#include "tools/issue-pack/source.h"

namespace {

size_t field_ends(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += issue_pack::ends_field(static_cast<unsigned char>(c));
    return n;
}

void check_article(std::string_view bytes) {
    const issue_pack::ParsedSource p = issue_pack::parse_article("a.txt", bytes);
    if (!p.ok) {
        FUZZ_REQUIRE(p.error.rfind("a.txt:", 0) == 0);
        return;
    }
    FUZZ_REQUIRE(p.title.size() <= issue_pack::kFieldMax);
    FUZZ_REQUIRE(p.author.size() <= issue_pack::kFieldMax);
    FUZZ_REQUIRE(field_ends(p.record) == 3);
    FUZZ_REQUIRE(static_cast<unsigned char>(p.record.back()) == issue_pack::kEndMarker);
    std::string title, author, text;
    size_t pos = issue_pack::read_field(p.record, 0, title);
    pos = issue_pack::read_field(p.record, pos, author);
    pos = issue_pack::read_field(p.record, pos, text);
    FUZZ_REQUIRE(title == p.title && author == p.author);
    FUZZ_REQUIRE(pos == p.record.size());
    // Every body line ends with CR LF.
    FUZZ_REQUIRE(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"));
}

void check_ansi(std::string_view bytes) {
    const issue_pack::ParsedSource p = issue_pack::parse_ansi("a.ans", bytes);
    if (!p.ok) {
        FUZZ_REQUIRE(p.error.rfind("a.ans:", 0) == 0);
        return;
    }
    FUZZ_REQUIRE(p.record.size() == bytes.size() + 1);
    FUZZ_REQUIRE(std::string_view(p.record).substr(0, bytes.size()) == bytes);
    FUZZ_REQUIRE(field_ends(p.record) == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_article(bytes);
    check_ansi(bytes);
    return 0;
}
