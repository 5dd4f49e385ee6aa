// Fuzzer for the key decoder: any byte stream, with pauses anywhere, gives only
// well-formed events and never crashes. Byte 0xFF followed by n is a pause of n ms.
#include <cstddef>
#include <cstdint>

#include "hosts/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    term::KeyDecoder decoder;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size) {
            decoder.Timeout(data[++i] * 4);
        } else {
            decoder.Add(data[i]);
        }
        for (const term::InputEvent& e : decoder.Take()) {
            using Kind = term::InputEvent::Kind;
            if (e.kind == Kind::Key && e.key == 0) __builtin_trap();
            if (e.kind == Kind::Mouse && (e.x < 0 || e.y < 0 || e.x % 8 != 0 || e.y % 8 != 0 ||
                                          e.buttons < 0 || e.buttons > 7))
                __builtin_trap();
        }
    }
    decoder.Timeout(term::KeyDecoder::kSequenceTimeoutMs);
    if (decoder.Pending()) __builtin_trap(); // enough quiet settles everything
    return 0;
}
