// The screen as the VGA showed it, in pixels, for terminals that draw pictures (kitty
// graphics or sixel): the VGA fonts and palette, scaled and centred in the window. Only
// the cells that changed are sent again: a kitty image placed over them, or a sixel image
// of the terminal cells under them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/capabilities.h"
#include "hosts/terminal/pixel_screen.h"
#include "hosts/terminal/presentation.h"

namespace render {
struct VgaFont;
}

namespace term {

class PixelPresentation : public Presentation {
  public:
    // `font16` and `font8` draw the 25- and 50-row modes.
    PixelPresentation(PixelProtocol protocol, const render::VgaFont& font16,
                      const render::VgaFont& font8);

    // The window's size and cell size; a change repaints everything.
    void set_size(const TerminalSize& size);
    // Where the picture stands at the size given last (`fits` false: it cannot be shown).
    const PixelPlacement& placement() const { return place_; }
    // A mouse report at driver units counted from the terminal's corner (8 a cell), as a
    // point on the screen in driver units (8 a screen cell), held inside the screen.
    void pointer_to_screen(int& x, int& y, int screen_rows) const;

    // Presentation; the port is not used: the picture shows the whole screen, placed.
    void draw(const ScreenView& view, const Viewport& port, std::string& out) override;
    void forget() override;
    // Deletes what this presentation placed (kitty images), before another draws.
    void leave(std::string& out) override;

  private:
    struct Placed {
        uint32_t id;
        Rect pixels; // in the picture
    };
    // Sends the picture's pixels `area` at their place in the window.
    void send(const Rect& area, std::string& out);

    PixelProtocol protocol_;
    const render::VgaFont& font16_;
    const render::VgaFont& font8_;
    TerminalSize size_;
    PixelPlacement place_;
    PixelCanvas canvas_;
    Frame last_frame_;
    bool have_last_frame_ = false;
    // Kitty: the images placed since the last full picture, oldest first.
    std::vector<Placed> placed_;
    uint32_t next_id_ = 1;
};

} // namespace term
