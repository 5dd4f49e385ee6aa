// How the machine's screen is drawn on the terminal. The session decides when a frame
// is due and where the screen stands; a presentation turns the screen into bytes and
// remembers what the terminal shows, so that it sends only what changed. Text cells
// (TextPresentation) or pixels (PixelPresentation, in pixel_presentation.h).
#pragma once
#include <string>

#include "hosts/terminal/renderer.h"
#include "hosts/terminal/screen_window.h"

namespace term {

class Presentation {
  public:
    virtual ~Presentation() = default;
    // Appends to `out` what turns the terminal's picture into the part of `view` that
    // `port` shows where it says (the whole screen, or a window onto it with marks at its
    // edges where more of the screen lies); nothing when the terminal shows it already.
    virtual void draw(const ScreenView& view, const Viewport& port, std::string& out) = 0;
    // What the terminal shows is unknown (a resize, a notice, a child program, a stop):
    // the next draw paints everything.
    virtual void forget() = 0;
    // Appends what removes this presentation's own marks before another draws (placed
    // images); what the terminal shows is unknown after it.
    virtual void leave(std::string& out) { (void)out; }
};

// The screen as coloured text cells, code page 437 as Unicode (or ASCII stand-ins).
class TextPresentation : public Presentation {
  public:
    explicit TextPresentation(ColorDepth depth) : depth_(depth) {}
    void draw(const ScreenView& view, const Viewport& port, std::string& out) override;
    void forget() override;

  private:
    ColorDepth depth_;
    Frame last_frame_;
    bool have_last_frame_ = false;
    TerminalState state_;
};

} // namespace term
