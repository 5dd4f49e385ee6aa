// The reader in a web page. The files are packaged in /issue; the page's
// `?steps=` script plays first. After the farewell the page offers to start again.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <string>

#include "core/main.h"
#include "program/state.h"
#include "hosts/shared/script.h"
#include "tools/narration/narration.h"
#include "tools/nocturnix-web/vga_fonts.h"
#include "hosts/web/web_host.h"
#include "platform/cp437.h"
#include "platform/row_text.h"
#include "platform/host.h"
#include "platform/machine.h"

// clang-format off
EM_JS(int, js_steps_size, (), {
    const text = Module.page.stepsText();
    return text === null ? -1 : lengthBytesUTF8(text) + 1;
});
EM_JS(void, js_steps_copy, (char* out, int size),
      { stringToUTF8(Module.page.stepsText(), out, size); });
EM_JS(int, js_steady, (), { return Module.page.steady() ? 1 : 0; });
EM_JS(void, js_report, (const char* text), { Module.page.report(UTF8ToString(text)); });
EM_ASYNC_JS(void, js_offer_restart, (const char* farewell),
            { await Module.page.offerRestart(UTF8ToString(farewell)); });
// clang-format on

namespace {

std::vector<script::Step> steps_from_page() {
    const int size = js_steps_size();
    if (size < 0) return {};
    std::string text(static_cast<size_t>(size), '\0');
    js_steps_copy(text.data(), size);
    text.resize(static_cast<size_t>(size - 1));
    script::ParsedScript parsed = script::parse_script(text, ';');
    if (parsed.error) {
        js_report(
            ("steps: entry " + std::to_string(parsed.error->line) + ": " + parsed.error->message)
                .c_str());
        return {};
    }
    return parsed.steps;
}

// The farewell: the last line the reader wrote, at or above the cursor.
std::string farewell() {
    const dos::Machine& m = dos::machine();
    for (int r = std::min(m.cursor_y, m.rows - 1); r >= 0; --r) {
        const std::string line = dos::row_text(m.vram + r * dos::kCols * 2, dos::kCols,
                                               cp437::Charset::kUtf8, dos::RowUse::kReading);
        if (!line.empty()) return line;
    }
    return "";
}

// The screen in words for screen readers, from the reader's own state.
class Narrator : public web::Narrator {
  public:
    explicit Narrator(narration::Catalogue catalogue) : catalogue_(std::move(catalogue)) {}
    web::ScreenWords screen() override { return from(narration::screen_words(catalogue_)); }
    web::ScreenWords picture(const std::string& file) override {
        return from(narration::picture_words(catalogue_, file));
    }

  private:
    static web::ScreenWords from(const narration::Words& w) { return {w.said, w.detail}; }
    narration::Catalogue catalogue_;
};

narration::Catalogue read_catalogue() {
    std::vector<descriptions::Description> art;
    std::string error;
    if (!descriptions::load(descriptions::kFileName, art, error)) js_report(error.c_str());
    return narration::read_catalogue(std::move(art));
}

} // namespace

int main() {
    if (chdir("/issue") != 0) js_report("the issue's files are missing from this build");
    web::WebHost host(web::kVgaFonts, steps_from_page(), js_steady() != 0);
    host.watch_chooser([] { return state.whichmenu == 0; });
    Narrator narrator(read_catalogue());
    host.set_narrator(&narrator);
    for (;;) {
        dos::reset_machine();
        reset_state();
        dos::set_mouse_installed(true);
        host.restart();
        dos::attach_host(&host);
        nocturnix_main();
        // The reader has ended: its last screen stays, without a cursor waiting.
        dos::machine().cursor_shape = 0;
        host.present(true);
        dos::attach_host(nullptr);
        js_offer_restart(farewell().c_str());
    }
}
