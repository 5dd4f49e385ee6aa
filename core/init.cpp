/*
 * Fills the Action table at start-up: every slot is cleared, the Article buffer is blanked, and
 * each menu item then gets its kind's routine at its section and position. A compile-time count
 * checks that the design items match kDesignCount, so kDesignSwitches is never indexed past its
 * end.
 */
#include "core/init.h"

#include "program/state.h"
#include "menu/designs.h"
#include "reader/article.h"
#include "viewers/ansi_viewer.h"
#include "viewers/picture_launcher.h"

namespace {

constexpr int design_items() {
    int n = 0;
    for (int i = 1; i <= kItems; ++i)
        n += item_kind(i) == ItemKind::kDesign;
    return n;
}
static_assert(design_items() == kDesignCount, "one MENUS item for each design");

} // namespace

void InitVars() {
    // Slots that no item fills stay null, and run_current_action skips them.
    for (auto& section : state.Action)
        for (auto& slot : section)
            slot = nullptr;
    ClearBuffer();

    // Each item's routine by its kind; the design items switch to designs 1, 2, ...
    int design = 0;
    for (int n = 1; n <= kItems; ++n) {
        const ItemPlace place = item_place(n);
        ActionRoutine& slot = state.Action[place.section - 1][place.item - 1];
        switch (item_kind(n)) {
        case ItemKind::kArticle: slot = ShowArticle; break;
        case ItemKind::kAnsi: slot = ShowAAscii; break;
        case ItemKind::kPicture: slot = ShowAPic; break;
        // Design items take switches in item order: the first gets kDesignSwitches[0], the next
        // kDesignSwitches[1].
        case ItemKind::kDesign: slot = kDesignSwitches[design++]; break;
        }
    }
}
