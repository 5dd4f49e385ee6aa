// Turns the bytes a terminal sends into what the emulated PC understands: BIOS key
// codes (ascii | scan << 8; extended keys have ascii 0), mouse reports in driver
// units, and the replies to our capability queries. Pure: bytes come in through
// add(), the passing of time through timeout(); it reads no clock and no file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace term {

struct InputEvent {
    enum class Kind : uint8_t {
        kKey,              // `key` is a BIOS key code
        kMouse,            // `x`, `y` in driver units, `buttons` the driver's mask, `wheel`
        kModeReport,       // DECRPM reply: `mode` and its state `value`
        kDeviceAttributes, // primary device attributes reply (ends a query); `value` 1: sixel
        kCellSize,         // the size of a character cell in pixels: `x` wide, `y` high
        kGraphicsReply,    // a kitty graphics reply; `value` 1 when it says OK
    };
    Kind kind = Kind::kKey;
    uint16_t key = 0;
    int x = 0, y = 0, buttons = 0;
    int wheel = 0;      // Mouse: a wheel notch, 1 down or -1 up (buttons unchanged)
    bool shift = false; // Key: an arrow or page key sent with Shift held
    int mode = 0, value = 0;

    bool operator==(const InputEvent&) const = default;
};

InputEvent key_event(uint16_t key);
InputEvent mouse_event(int x, int y, int buttons, int wheel = 0);

class KeyDecoder {
  public:
    // A lone Escape (or a byte sequence cut short) is settled after this much quiet.
    static constexpr int kEscapeTimeoutMs = 25;
    // A started control sequence that never ends is dropped after this much quiet.
    static constexpr int kSequenceTimeoutMs = 500;
    // Escape leaves a screen: a person must not feel it come late.
    static_assert(kEscapeTimeoutMs <= 50 && kEscapeTimeoutMs < kSequenceTimeoutMs);
    // A string the terminal sends (OSC, DCS, APC, PM, SOS: replies to other programs'
    // queries) is read to its end (BEL or ST) and dropped, this many bytes at most; past
    // them what comes is read as input again.
    static constexpr int kMaxStringBytes = 64 * 1024;

    void add(uint8_t byte);
    // `quiet_ms` milliseconds have passed since the last byte.
    void timeout(int quiet_ms);
    // True while bytes wait for their sequence to end (the session then needs a timeout).
    bool pending() const { return !pending_.empty(); }
    // Milliseconds of quiet after which timeout() will settle what is pending.
    int pending_deadline_ms() const;

    // Events decoded so far, oldest first; the list is emptied.
    std::vector<InputEvent> take();

  private:
    enum class State : uint8_t { kGround, kEscape, kCsi, kSs3, kUtf8, kX10Mouse, kString };

    void ground(uint8_t byte);
    void escape_then(uint8_t byte);
    void in_string(uint8_t byte);
    void finish_csi(uint8_t final_byte);
    void finish_ss3(uint8_t final_byte);
    void finish_x10_mouse();
    // A string ended: a kitty graphics reply (APC G) becomes an event.
    void finish_string(const std::string& opening);
    void mouse(int button_code, int column, int row, bool release);
    void emit(uint16_t key, bool shift = false);
    void reset();

    State state_ = State::kGround;
    std::string pending_;        // bytes of the sequence being read
    bool overflow_ = false;      // the sequence outgrew kMaxSequence and will be dropped
    int string_bytes_ = 0;       // bytes of the string read so far
    bool string_escape_ = false; // an Escape inside a string: ST if a backslash follows
    int buttons_ = 0;            // buttons held, as the driver's mask
    std::vector<InputEvent> events_;
};

// BIOS key code of a typed ASCII byte (US layout scan codes), or 0 when none.
uint16_t ascii_key(uint8_t ascii);

} // namespace term
