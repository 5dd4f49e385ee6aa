// The console's output speed: reading a speed, and the time standard output costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/output_speed.h"

namespace {

// Plain numbers and "bps" are bits per second and give a tenth in bytes, so 2400 gives 240. As the
// case "5" shows, a nonzero speed never drops to 0. "cps" and "B/s" are already bytes per second.
// Spaces, other suffixes, signs and overflow are rejected, and the error names the text.
TEST(OutputSpeed, SpeedsAsPeopleWriteThem) {
    struct Case {
        std::string text;
        bool ok;
        uint32_t bytes_per_second;
    };
    const Case cases[] = {
        {"instant", true, 0},    {"0", true, 0},
        {"2400", true, 240},     {"115200", true, 11520},
        {"9600bps", true, 960},  {"1200cps", true, 1200},
        {"1200B/s", true, 1200}, {"5", true, 1},
        {"0bps", true, 0},       {"", false, 0},
        {"fast", false, 0},      {"-9600", false, 0},
        {"9600 bps", false, 0},  {"12kbps", false, 0},
        {"9600baud", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The speed starts nonzero, so a parse that succeeds must overwrite it, which matters for
        // "0" and "instant".
        uint32_t speed = 12345;
        std::string error;
        EXPECT_EQ(dos::parse_output_speed(c.text, speed, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(speed, c.bytes_per_second) << c.text;
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

TEST(OutputSpeed, TheDefaultDrawsADenseScreenInHalfToTwoSeconds) {
    // 10000 bytes taking 0.5 to 2 seconds means the default lies between 5000 and 20000 bytes a
    // second.
    const double seconds = 10000.0 / dos::kDefaultOutputSpeed;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 2.0);
    // An instant speed set before a reset does not survive it, because the reset restores the
    // default.
    dos::set_output_speed(0);
    dos::reset_machine();
    EXPECT_EQ(dos::output_speed(), dos::kDefaultOutputSpeed);
}

// Records the output time the platform passes on, and what was drawn by then.
struct PacingHost : dos::Host {
    std::vector<int> waits;
    std::vector<int> cursor_at_wait;
    int slept = 0;
    int64_t now_ms() override { return 0; }
    void poll(bool) override {}
    // Delivering a key on the first idle lets any wait for a key end after a single idle.
    void idle() override { dos::push_key('q'); }
    void sleep_ms(int ms) override { slept += ms; }
    void output_wait(int ms) override {
        waits.push_back(ms);
        cursor_at_wait.push_back(dos::machine().cursor_x);
        // The key is pushed inside the wait, after the byte was drawn, so the byte-by-byte loop
        // stops right after that byte.
        if (static_cast<int>(waits.size()) == key_at_wait) dos::push_key('k');
    }
    int key_at_wait = 0; // a key arrives during this wait (1-based); 0: none
    int total() const {
        int t = 0;
        for (int w : waits)
            t += w;
        return t;
    }
    int run_child(const std::string&, const std::vector<std::string>&) override { return 0; }
};

class Pacing : public testing::Test {
  protected:
    PacingHost h_;
    void SetUp() override {
        dos::reset_machine();
        dos::attach_host(&h_);
    }
    void TearDown() override { dos::attach_host(nullptr); }
};

TEST_F(Pacing, EachByteCostsItsTimeWhetherWrittenAloneOrInRuns) {
    // 8 bytes are counted because the escape sequence and the newline count, but the CR the
    // console adds does not.
    dos::set_output_speed(1000); // a millisecond a byte
    for (int i = 0; i < 5; ++i)
        dos::write_stdout('a');
    EXPECT_EQ(h_.waits, (std::vector<int>{1, 1, 1, 1, 1}));
    // Time passes after the byte is drawn: a key arriving then stops after it.
    EXPECT_EQ(h_.cursor_at_wait, (std::vector<int>{1, 2, 3, 4, 5}));
    h_.waits.clear();
    dos::printf("%s", "\x1b[1mbcd\n"); // 8 bytes: the program's bytes, not the CR added
    EXPECT_EQ(h_.total(), 8);
}

TEST_F(Pacing, APieceWrittenInRunsStopsWhereByteByByteWould) {
    const std::string piece(300, '#');
    const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
    // The same run is done twice: once byte by byte with a key test after each byte, and once as a
    // single call. The call must stop at the same byte and pass on the same waits.
    for (int key_at : {1, 2, 7}) {
        SCOPED_TRACE(key_at);
        dos::reset_machine();
        h_ = PacingHost{};
        h_.key_at_wait = key_at;
        size_t reference = 0;
        while (reference < piece.size()) {
            dos::write_stdout(bytes[reference++]);
            if (dos::kbhit()) break;
        }
        const std::vector<int> reference_waits = h_.waits;

        dos::reset_machine();
        h_ = PacingHost{};
        h_.key_at_wait = key_at;
        size_t written = 0;
        EXPECT_TRUE(dos::write_stdout_until_key(bytes, piece.size(), &written));
        EXPECT_EQ(written, reference);
        EXPECT_EQ(h_.waits, reference_waits);
        EXPECT_LT(written, piece.size());
    }
}

TEST_F(Pacing, FractionsAddUpWithoutLoss) {
    // 11520 bytes a second makes a byte about 0.087 ms. The remainder carries over, so 11520 bytes
    // add up to exactly 1000 ms, passed on one millisecond at a time. At 300 bytes a second a byte
    // is 3.33 ms, so two bytes give waits of 3 and 3, and 150 bytes give 500 ms in total.
    dos::set_output_speed(11520);
    for (int i = 0; i < 11520; ++i)
        dos::write_stdout('x');
    EXPECT_EQ(h_.total(), 1000);
    EXPECT_EQ(h_.waits.front(), 1) << "passed on a millisecond at a time";
    dos::set_output_speed(300); // slower than a byte a millisecond
    h_.waits.clear();
    dos::write_stdout('a');
    dos::write_stdout('b');
    EXPECT_EQ(h_.waits, (std::vector<int>{3, 3}));
    dos::printf("%s", std::string(148, 'c').c_str()); // 150 bytes in all: 500 ms
    EXPECT_EQ(h_.total(), 500);
}

TEST_F(Pacing, InstantOrWithoutAHostNoTimePasses) {
    dos::set_output_speed(0);
    dos::printf("%s", std::string(5000, 'x').c_str());
    EXPECT_TRUE(h_.waits.empty());
    dos::set_output_speed(1000);
    // Bytes written without a host cost nothing later, so after reattaching only the single new
    // byte is owed at 1 ms.
    dos::attach_host(nullptr);
    dos::printf("%s", std::string(5000, 'x').c_str());
    dos::attach_host(&h_);
    dos::write_stdout('y');
    EXPECT_EQ(h_.total(), 1) << "nothing owed from the writes without a host";
}

TEST_F(Pacing, AWaitLetsTheConsoleFinishWhatIsLessThanAMillisecond) {
    dos::set_output_speed(11520);
    // A delay clears the fraction still owed, so three 5-byte writes with delays between them
    // never reach a whole millisecond. The next 16 bytes come to 16/11520 s, about 1.39 ms, which
    // passes on 1. After getch clears the rest, 11 more bytes are about 0.95 ms and add nothing.
    dos::printf("\x1b[0;m"); // 5 bytes: 0.43 ms
    dos::delay(150);
    dos::printf("\x1b[0;m");
    dos::delay(150);
    dos::printf("\x1b[0;m");
    EXPECT_TRUE(h_.waits.empty()) << "an attribute reset leaves delays as they were";
    EXPECT_EQ(h_.slept, 300);
    dos::printf("%s", std::string(11, 'x').c_str()); // 16 bytes since the last delay
    EXPECT_EQ(h_.total(), 1);
    dos::getch(); // a wait for a key lets it finish too
    dos::printf("%s", std::string(11, 'x').c_str());
    EXPECT_EQ(h_.total(), 1);
}

} // namespace
