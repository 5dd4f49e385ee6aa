// The terminal's key and mouse decoder on any byte stream with pauses anywhere: only
// well-formed events come out, and enough quiet settles every started sequence.
// A byte 0xFF followed by n is a pause of n * 2 ms (0xFF is never sent by a UTF-8
// terminal, so the fuzzer may use it freely).
#include <cstddef>
#include <cstdint>

#include "hosts/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void check_events(term::KeyDecoder& decoder) {
    using Kind = term::InputEvent::Kind;
    for (const term::InputEvent& e : decoder.take()) {
        switch (e.kind) {
        case Kind::kKey:
            FUZZ_REQUIRE(e.key != 0); // 0 would be taken for an extended-key prefix
            break;
        case Kind::kMouse:
            FUZZ_REQUIRE(e.x >= 0 && e.y >= 0 && e.x % 8 == 0 && e.y % 8 == 0);
            FUZZ_REQUIRE(e.buttons >= 0 && e.buttons <= 7);
            break;
        case Kind::kCellSize: FUZZ_REQUIRE(e.x > 0 && e.y > 0); break;
        case Kind::kGraphicsReply:
        case Kind::kDeviceAttributes: FUZZ_REQUIRE(e.value == 0 || e.value == 1); break;
        case Kind::kModeReport: break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    term::KeyDecoder decoder;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size) {
            decoder.timeout(data[++i] * 2);
        } else {
            decoder.add(data[i]);
        }
        check_events(decoder);
        FUZZ_REQUIRE(!decoder.pending() || decoder.pending_deadline_ms() > 0);
    }
    decoder.timeout(term::KeyDecoder::kSequenceTimeoutMs);
    check_events(decoder);
    FUZZ_REQUIRE(!decoder.pending());
    return 0;
}
