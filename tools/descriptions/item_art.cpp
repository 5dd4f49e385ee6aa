/*
 * Maps catalogue items to their description entries. design_number looks up the routine that
 * InitVars stored in state.Action for the item and returns its 1-based position in
 * kDesignSwitches. describe_item picks the lookup by the item's kind.
 */
#include "tools/descriptions/item_art.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "menu/designs.h"
#include "program/catalogue.h"
#include "program/state.h"

namespace descriptions {

// s and t are 1-based, so they index state.Action from s - 1 and t - 1.
int design_number(int s, int t) {
    const ActionRoutine* at = std::find(std::begin(kDesignSwitches), std::end(kDesignSwitches),
                                        state.Action[s - 1][t - 1]);
    return at == std::end(kDesignSwitches) ? 0
                                           : static_cast<int>(at - std::begin(kDesignSwitches)) + 1;
}

const Description* describe_item(const std::vector<Description>& all, int s, int t) {
    switch (item_kind(item_number(s, t))) {
    case ItemKind::kAnsi: return find_ansi(all, item_number(s, t));
    case ItemKind::kPicture: return find(all, kPictureItemFile);
    case ItemKind::kDesign:
        // Design 2 gives "pictures/menu2.pic".
        return find(all, "pictures/menu" + std::to_string(design_number(s, t)) + ".pic");
    default: return nullptr;
    }
}

} // namespace descriptions
