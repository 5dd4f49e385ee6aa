// vgashow: the outside picture program. Shows a 320x200 256-colour GIF in the
// terminal with the best method the terminal offers (kitty graphics, sixels, or
// colour block symbols through libchafa), waits for a key, and gives the terminal
// back as it found it.
#include <algorithm>
#include <cerrno>
#include <chafa.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "hosts/shared/vgashow_args.h"
#include "hosts/terminal/capabilities.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "tools/cli/command_line.h"
#include "tools/vgashow/gif_picture.h"
#include "tools/vgashow/graphics_method.h"
#include "tools/vgashow/picture_input.h"

extern char** environ;

namespace {

constexpr int kTitleSeconds = 5; // a title picture ends by itself after this long

// The terminal as the reader's policy sees it, and the drawing method.
struct Screen {
    term::Capabilities caps;
    GraphicsMethod method = GraphicsMethod::kSymbols;
};

termios saved_termios;
bool termios_saved = false;
bool mouse_on = false;
volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t resized = 0;

void write_all(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void on_signal(int) {
    interrupted = 1;
}

void on_resize(int) {
    resized = 1;
}

// A crash (a library's abort too) still gives the terminal back: the modes as saved, the
// main screen, mouse reporting off. The handler runs on a stack of its own, so that a
// stack overflow can be handled as well.
void on_crash(int sig) {
    static const char kRestore[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
    const ssize_t ignored = write(STDOUT_FILENO, kRestore, sizeof kRestore - 1);
    (void)ignored;
    if (termios_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    signal(sig, SIG_DFL);
    raise(sig);
}

void install_crash_handlers() {
    static std::vector<char> stack(64 * 1024);
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    sigaltstack(&alternate, nullptr);
    struct sigaction sa {};
    sa.sa_handler = on_crash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        sigaction(sig, &sa, nullptr);
}

void restore_terminal() {
    write_all(std::string(mouse_on ? "\x1b[?1006l\x1b[?1000l" : "") +
              "\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l");
    mouse_on = false;
    if (termios_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
}

// A click ends a picture like a key where the terminal reports the mouse.
void take_terminal(bool mouse) {
    if (tcgetattr(STDIN_FILENO, &saved_termios) == 0) {
        termios_saved = true;
        termios raw = saved_termios;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    }
    // No SA_RESTART: a signal wakes the wait for input.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_resize;
    sigaction(SIGWINCH, &sa, nullptr);
    install_crash_handlers();
    mouse_on = mouse;
    // Button presses and releases only (1000), in the SGR form (1006).
    write_all(std::string("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J") +
              (mouse_on ? "\x1b[?1000h\x1b[?1006h" : ""));
}

int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for a key or a button press (or `timeout_ms`, -1 for none), calling `redraw`
// whenever the terminal changes size, and drains what the key sent.
template <typename Redraw> void wait_for_key_or_click(int timeout_ms, Redraw redraw) {
    constexpr int kRestOfReportMs = 30; // the rest of a mouse report, or a lone Escape
    const int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
    std::string pending;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (!interrupted) {
        if (resized) {
            resized = 0;
            redraw();
        }
        int wait = deadline < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, deadline - now_ms()));
        if (!pending.empty() && (wait < 0 || wait > kRestOfReportMs)) wait = kRestOfReportMs;
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            // Nothing more came: what is pending was a key; or the time is up.
            if (ready < 0 || !pending.empty() || (deadline >= 0 && now_ms() >= deadline)) break;
            continue;
        }
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t judged = 0;
        const InputVerdict verdict = judge_input(pending, &judged);
        if (verdict == InputVerdict::kEnds) break;
        pending.erase(0, judged); // only an unfinished report stays
    }
    // The rest of a key's bytes must not reach the program that runs next.
    char buf[64];
    while (!interrupted && poll(&p, 1, kRestOfReportMs) > 0 &&
           read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
}

ChafaPixelMode pixel_mode(GraphicsMethod method) {
    switch (method) {
    case GraphicsMethod::kKitty: return CHAFA_PIXEL_MODE_KITTY;
    case GraphicsMethod::kSixel: return CHAFA_PIXEL_MODE_SIXELS;
    case GraphicsMethod::kSymbols: break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

ChafaCanvasMode canvas_mode(term::ColorDepth depth) {
    switch (depth) {
    case term::ColorDepth::kTrueColor: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case term::ColorDepth::kPalette256: return CHAFA_CANVAS_MODE_INDEXED_256;
    case term::ColorDepth::kAnsi16: break;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

// Blocks where the terminal shows them: quadrants as well as halves where its font
// has them; only the halves and the full block in code page 437; letters and signs
// where the terminal takes ASCII alone.
ChafaSymbolTags symbol_tags(const term::Capabilities& caps) {
    if (caps.charset == cp437::Charset::kAscii)
        return static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_ASCII);
    int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF;
    if (caps.quadrants && caps.charset == cp437::Charset::kUtf8) tags |= CHAFA_SYMBOL_TAG_QUAD;
    return static_cast<ChafaSymbolTags>(tags);
}

// Characters as the terminal takes them: chafa writes UTF-8, a code page 437 terminal
// takes the code page's bytes (every block drawn is in it; anything else is kept).
std::string encode_for(cp437::Charset charset, const std::string& text) {
    if (charset != cp437::Charset::kCp437) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        char32_t cp = 0;
        const int code = utf8::decode(text, at, cp) && cp >= 0x80 ? cp437::from_unicode(cp) : -1;
        if (at == start) ++at; // a byte of no character goes as it came
        if (code >= 0)
            out += static_cast<char>(code);
        else
            out.append(text, start, at - start);
    }
    return out;
}

// How many times its size a picture is drawn at most with kitty graphics or sixels:
// 2560x1920 pixels for 320x200, nearly a 4K screen's height. Symbols show at most one
// of its pixels a cell. More would cost time and memory and show nothing more.
constexpr int kMaxPixelScale = 8;

// Renders the picture with libchafa, centred in a terminal of cols x rows cells.
std::string render(const Screen& screen, const RgbaPicture& pic, int cols, int rows, int cell_w,
                   int cell_h) {
    const ChafaPixelMode mode = pixel_mode(screen.method);
    // VGA's 320x200 filled a 4:3 screen: its pixels are 1.2 times taller than wide.
    const int shown_w = pic.width, shown_h = pic.height * 6 / 5;
    const int scale = mode == CHAFA_PIXEL_MODE_SYMBOLS ? 1 : kMaxPixelScale;
    const int cell_px_w = mode == CHAFA_PIXEL_MODE_SYMBOLS ? 1 : cell_w;
    const int cell_px_h = mode == CHAFA_PIXEL_MODE_SYMBOLS ? 1 : cell_h;
    int w = std::clamp(shown_w * scale / cell_px_w, 1, cols);
    int h = std::clamp(shown_h * scale / cell_px_h, 1, rows);
    const float font_ratio = static_cast<float>(cell_w) / static_cast<float>(cell_h);
    chafa_calc_canvas_geometry(shown_w, shown_h, &w, &h, font_ratio, TRUE, FALSE);

    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, symbol_tags(screen.caps));
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, w, h);
    chafa_canvas_config_set_canvas_mode(config, canvas_mode(screen.caps.depth));
    chafa_canvas_config_set_pixel_mode(config, mode);
    chafa_canvas_config_set_cell_geometry(config, cell_w, cell_h);
    chafa_canvas_config_set_symbol_map(config, symbols);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pic.rgba.data(), pic.width,
                                 pic.height, pic.width * 4);
    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* info = chafa_term_db_detect(db, environ);
    if (mode != CHAFA_PIXEL_MODE_SYMBOLS) {
        // A method chosen for a terminal the library does not know by name (kitty
        // graphics under TERM=xterm-256color): its sequences come from the library's
        // fallback, or it would print nothing.
        ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
        chafa_term_info_supplement(info, fallback);
        chafa_term_info_unref(fallback);
    }
    GString* printed = chafa_canvas_print(canvas, info);

    const int top = (rows - h) / 2 + 1, left = (cols - w) / 2 + 1;
    std::string out;
    if (mode == CHAFA_PIXEL_MODE_SYMBOLS) {
        // One cursor placement per row keeps the picture centred.
        const std::string text = encode_for(screen.caps.charset, {printed->str, printed->len});
        size_t start = 0;
        for (int row = 0; start <= text.size() && row < h; ++row) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out += "\x1b[" + std::to_string(top + row) + ";" + std::to_string(left) + "H";
            out.append(text, start, end - start);
            start = end + 1;
        }
    } else {
        out = "\x1b[" + std::to_string(top) + ";" + std::to_string(left) + "H";
        out.append(printed->str, printed->len);
    }
    out += "\x1b[0m";
    g_string_free(printed, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(symbols);
    return out;
}

// Draws the picture to fit the terminal as it is now, over a cleared screen.
void draw_picture(const Screen& screen, const RgbaPicture& pic) {
    winsize ws{};
    int cols = 80, rows = 25, cell_w = 10, cell_h = 20;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
        // A cell's size in pixels where the terminal tells it and it makes sense.
        const int reported_w = ws.ws_xpixel / ws.ws_col, reported_h = ws.ws_ypixel / ws.ws_row;
        if (reported_w > 0 && reported_h > 0 && reported_w <= 256 && reported_h <= 256) {
            cell_w = reported_w;
            cell_h = reported_h;
        }
    }
    // kitty keeps an image over a cleared screen unless told to delete it.
    std::string out = screen.method == GraphicsMethod::kKitty ? "\x1b_Ga=d,q=2\x1b\\" : "";
    out += "\x1b[0m\x1b[2J";
    write_all(out + render(screen, pic, cols, rows, cell_w, cell_h));
}

void report_and_pause(const std::string& message, bool mouse) {
    std::fprintf(stderr, "vgashow: %s\n", cli::visible(message).c_str());
    // Started from the reader, the message would vanish at once: give it a moment on
    // a screen of its own, which leaves nothing behind when it goes.
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO) && isatty(STDOUT_FILENO)) {
        take_terminal(mouse);
        const std::string shown = "vgashow: " + cli::visible(message) + "\r\n(press a key)";
        write_all(shown);
        wait_for_key_or_click(4000, [&shown] { write_all("\x1b[2J\x1b[H" + shown); });
        restore_terminal();
    }
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"vgashow",
                         "usage: vgashow PICTURE\n"
                         "       vgashow -SUPPRESS -Q -M 320x200x256 PICTURE\n"
                         "  shows a 320x200 GIF picture in this terminal until a key or\n"
                         "  a click; the short form also ends by itself after a few\n"
                         "  seconds\n"};
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, args)) return *status;
    const VgaShowArgs parsed = parse_vga_show_args(args);
    if (!parsed.error.empty()) return cli::bad_usage(tool, parsed.error);
    // The reader's terminal policy, so that a picture looks as the screens around it.
    Screen screen;
    std::string error;
    if (!term::capabilities_from_environment(term::read_environment(), screen.caps, error) ||
        !choose_graphics_method(read_graphics_environment(), screen.method, error)) {
        report_and_pause(error, false);
        return cli::kUsageError;
    }
    RgbaPicture pic;
    if (!load_gif(parsed.picture, &pic, &error)) {
        report_and_pause(error, screen.caps.mouse);
        return 1;
    }
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "vgashow: standard output is not a terminal\n");
        return 1;
    }
    take_terminal(screen.caps.mouse);
    draw_picture(screen, pic);
    wait_for_key_or_click(parsed.ends_by_itself ? kTitleSeconds * 1000 : -1,
                          [&screen, &pic] { draw_picture(screen, pic); });
    restore_terminal();
    return 0;
}
