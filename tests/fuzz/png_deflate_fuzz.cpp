// Any bytes through the PNG writer's deflate encoder, fed in pieces of any size and with
// any row width: zlib's inflate must give back exactly the bytes, checksum included.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/headless/png_deflate.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static constexpr size_t kRowWidths[] = {321, 161, 1, 4, 5, 33};
    const size_t row_bytes = kRowWidths[data[0] % 6];
    const int text_rows = 1 + (data[0] >> 3) % 16;
    const size_t chunk = 1 + data[1] * 64;
    data += 2;
    size -= 2;
    // Short inputs are repeated so that rows and windows repeat too.
    std::vector<uint8_t> input;
    const size_t copies = size ? std::max<size_t>(1, 40000 / size) : 0;
    for (size_t i = 0; i < copies; ++i)
        input.insert(input.end(), data, data + size);

    render::RowDeflater deflater(row_bytes, text_rows);
    std::vector<uint8_t> stream;
    for (size_t at = 0; at < input.size(); at += chunk) {
        deflater.add(input.data() + at, std::min(chunk, input.size() - at));
        stream.insert(stream.end(), deflater.output().begin(), deflater.output().end());
        deflater.output().clear();
    }
    deflater.finish();
    stream.insert(stream.end(), deflater.output().begin(), deflater.output().end());

    std::vector<uint8_t> back(input.size() + 1);
    uLongf back_size = static_cast<uLongf>(back.size());
    FUZZ_REQUIRE(uncompress(back.data(), &back_size, stream.data(),
                            static_cast<uLong>(stream.size())) == Z_OK);
    FUZZ_REQUIRE(back_size == input.size());
    FUZZ_REQUIRE(std::equal(input.begin(), input.end(), back.begin()));
    return 0;
}
