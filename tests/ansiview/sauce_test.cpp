// Where the art ends in a file with a SAUCE record.
#include "tools/ansiview/sauce.h"

#include <gtest/gtest.h>

#include <string>

namespace ansiview {
namespace {

TEST(Sauce, RecordIsNotArt) {
    std::string sauce = "SAUCE00" + std::string(121, 'x');
    std::string comment = "COMNT" + std::string(64, 'c');
    struct Case {
        const char* what;
        std::string data;
        size_t art;
    };
    const Case cases[] = {
        {"no record", "\x1b[31mart\x1a more", 14},
        {"record after EOF mark", "art\x1a" + sauce, 3},
        {"comment block before it", "art\x1a" + comment + sauce, 3},
        {"record without EOF mark", "art" + sauce, 3},
        {"only a record", sauce, 0},
        {"shorter than a record", "SAUCE", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(art_length(c.data), c.art) << c.what;
}

} // namespace
} // namespace ansiview
