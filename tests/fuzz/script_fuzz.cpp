// The headless script parser on any text, with both separators: either an error on a
// real line and no steps, or steps whose values are all in their ranges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts/shared/script.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool one_button(int b) {
    return b == script::kLeftButton || b == script::kRightButton || b == script::kMiddleButton;
}

void check(std::string_view text, char separator) {
    using script::StepKind;
    const script::ParsedScript parsed = script::parse_script(text, separator);
    const int entries = 1 + static_cast<int>(std::count(text.begin(), text.end(), separator));
    if (parsed.error) {
        FUZZ_REQUIRE(parsed.steps.empty());
        FUZZ_REQUIRE(parsed.error->line >= 1 && parsed.error->line <= entries);
        FUZZ_REQUIRE(!parsed.error->message.empty());
        return;
    }
    int line = 0;
    for (const script::Step& s : parsed.steps) {
        FUZZ_REQUIRE(s.line >= line && s.line >= 1 && s.line <= entries);
        line = s.line;
        switch (s.kind) {
        case StepKind::kKey: break;
        case StepKind::kWait: FUZZ_REQUIRE(s.ms >= 0); break;
        case StepKind::kMove:
            FUZZ_REQUIRE(s.x >= -32768 && s.x <= 32767 && s.y >= -32768 && s.y <= 32767);
            break;
        case StepKind::kClick:
            FUZZ_REQUIRE(s.x >= 0 && s.x <= 79 * 8 && s.y >= 0 && s.y <= 49 * 8);
            FUZZ_REQUIRE(one_button(s.button));
            break;
        case StepKind::kPress:
        case StepKind::kRelease: FUZZ_REQUIRE(one_button(s.button)); break;
        case StepKind::kChild: FUZZ_REQUIRE(s.status >= -1 && s.status <= 255); break;
        case StepKind::kWheel:
            FUZZ_REQUIRE(s.notches != 0 && s.notches >= -100 && s.notches <= 100);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, '\n');
    check(text, ';');
    // A key name alone: known or not, never a crash.
    (void)script::key_code(text.substr(0, std::min<size_t>(text.size(), 16)));
    return 0;
}
