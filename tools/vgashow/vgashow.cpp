// vgashow: the outside picture program. Shows a 320x200 256-colour GIF in the
// terminal with the best method the terminal offers (kitty graphics, sixels, or
// colour block symbols through libchafa), waits for a key, and gives the terminal
// back as it found it.
#include <chafa.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "tools/cli/command_line.h"
#include "tools/vgashow/gif_picture.h"
#include "tools/vgashow/vgashow_args.h"

extern char** environ;

namespace {

constexpr int kTitleSeconds = 5; // a title picture ends by itself after this long

termios saved_termios;
bool termios_saved = false;
volatile sig_atomic_t interrupted = 0;

void WriteAll(const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void OnSignal(int) {
    interrupted = 1;
}

void RestoreTerminal() {
    WriteAll("\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l");
    if (termios_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
}

void TakeTerminal() {
    if (tcgetattr(STDIN_FILENO, &saved_termios) == 0) {
        termios_saved = true;
        termios raw = saved_termios;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
    WriteAll("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
}

// Waits for a key (or `timeout_ms`, -1 for none) and drains what the key sent.
void WaitForKey(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) > 0 && !interrupted) {
        char buf[64];
        do {
            if (read(STDIN_FILENO, buf, sizeof buf) <= 0) break;
            p.revents = 0;
        } while (poll(&p, 1, 30) > 0);
    }
}

ChafaPixelMode ChoosePixelMode() {
    const char* forced = std::getenv("NOCTURNIX_GRAPHICS");
    if (forced) {
        if (!std::strcmp(forced, "kitty")) return CHAFA_PIXEL_MODE_KITTY;
        if (!std::strcmp(forced, "sixel")) return CHAFA_PIXEL_MODE_SIXELS;
        return CHAFA_PIXEL_MODE_SYMBOLS;
    }
    const char* term = std::getenv("TERM");
    const char* program = std::getenv("TERM_PROGRAM");
    if (std::getenv("KITTY_WINDOW_ID") || (term && std::strstr(term, "kitty")))
        return CHAFA_PIXEL_MODE_KITTY;
    if ((program && (!std::strcmp(program, "WezTerm") || !std::strcmp(program, "mlterm"))) ||
        (term && (std::strstr(term, "foot") || std::strstr(term, "mlterm"))))
        return CHAFA_PIXEL_MODE_SIXELS;
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

ChafaCanvasMode ChooseCanvasMode() {
    const char* colorterm = std::getenv("COLORTERM");
    const char* term = std::getenv("TERM");
    if (colorterm && (std::strstr(colorterm, "truecolor") || std::strstr(colorterm, "24bit")))
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    if (term && !std::strcmp(term, "linux")) return CHAFA_CANVAS_MODE_INDEXED_16;
    return CHAFA_CANVAS_MODE_INDEXED_256;
}

// Renders the picture with libchafa, centred in a terminal of cols x rows cells.
std::string Render(const RgbaPicture& pic, int cols, int rows, int cell_w, int cell_h) {
    const ChafaPixelMode pixel_mode = ChoosePixelMode();
    // VGA's 320x200 filled a 4:3 screen: its pixels are 1.2 times taller than wide.
    const int shown_w = pic.width, shown_h = pic.height * 6 / 5;
    int w = cols, h = rows;
    const float font_ratio = static_cast<float>(cell_w) / static_cast<float>(cell_h);
    chafa_calc_canvas_geometry(shown_w, shown_h, &w, &h, font_ratio, TRUE, FALSE);

    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_HALF |
                                                                       CHAFA_SYMBOL_TAG_SPACE |
                                                                       CHAFA_SYMBOL_TAG_SOLID));
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, w, h);
    chafa_canvas_config_set_canvas_mode(config, ChooseCanvasMode());
    chafa_canvas_config_set_pixel_mode(config, pixel_mode);
    chafa_canvas_config_set_cell_geometry(config, cell_w, cell_h);
    chafa_canvas_config_set_symbol_map(config, symbols);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pic.rgba.data(), pic.width,
                                 pic.height, pic.width * 4);
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    GString* printed = chafa_canvas_print(canvas, info);

    const int top = (rows - h) / 2 + 1, left = (cols - w) / 2 + 1;
    std::string out;
    if (pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS) {
        // One cursor placement per row keeps the picture centred.
        std::string text(printed->str, printed->len);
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

void ReportAndPause(const std::string& message) {
    std::fprintf(stderr, "vgashow: %s\n", message.c_str());
    // Started from the reader, the message would vanish at once: give it a moment.
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "(press a key)\n");
        TakeTerminal();
        WriteAll("vgashow: " + message + "\r\n(press a key)");
        WaitForKey(4000);
        RestoreTerminal();
    }
}

} // namespace

int main(int argc, char** argv) {
    const cli::Tool tool{"vgashow", "usage: vgashow PICTURE\n"
                                    "       vgashow -SUPPRESS -Q -M 320x200x256 PICTURE\n"
                                    "  shows a 320x200 GIF picture in this terminal until a key;\n"
                                    "  the short form also ends by itself after a few seconds\n"};
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto status = cli::answer_help_or_version(tool, args)) return *status;
    const VgaShowArgs parsed = ParseVgaShowArgs(args);
    if (!parsed.error.empty()) return cli::bad_usage(tool, parsed.error);
    RgbaPicture pic;
    std::string error;
    if (!LoadGif(parsed.picture, &pic, &error)) {
        ReportAndPause(error);
        return 1;
    }
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "vgashow: standard output is not a terminal\n");
        return 1;
    }
    winsize ws{};
    int cols = 80, rows = 25, cell_w = 10, cell_h = 20;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
        if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
            cell_w = ws.ws_xpixel / ws.ws_col;
            cell_h = ws.ws_ypixel / ws.ws_row;
        }
    }
    TakeTerminal();
    WriteAll(Render(pic, cols, rows, cell_w, cell_h));
    WaitForKey(parsed.ends_by_itself ? kTitleSeconds * 1000 : -1);
    RestoreTerminal();
    return 0;
}
