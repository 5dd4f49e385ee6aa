#include "tools/descriptions/item_art.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "menu/designs.h"
#include "program/state.h"
#include "reader/article.h"
#include "viewers/ansi_viewer.h"
#include "viewers/picture_launcher.h"

namespace descriptions {
namespace {

const ActionRoutine kDesignSwitches[8] = {GoMenu1, GoMenu2, GoMenu3, GoMenu4,
                                          GoMenu5, GoMenu6, GoMenu7, GoMenu8};

} // namespace

ItemKind item_kind(int s, int t) {
    const ActionRoutine action = state.Action[s - 1][t - 1];
    if (!action) return ItemKind::kNone;
    if (action == ShowArticle) return ItemKind::kArticle;
    if (action == ShowAAscii) return ItemKind::kAnsi;
    if (action == ShowAPic) return ItemKind::kPicture;
    return design_number(s, t) > 0 ? ItemKind::kDesign : ItemKind::kNone;
}

int design_number(int s, int t) {
    const ActionRoutine* at = std::find(std::begin(kDesignSwitches), std::end(kDesignSwitches),
                                        state.Action[s - 1][t - 1]);
    return at == std::end(kDesignSwitches) ? 0
                                           : static_cast<int>(at - std::begin(kDesignSwitches)) + 1;
}

const Description* describe_item(const std::vector<Description>& all, int s, int t) {
    switch (item_kind(s, t)) {
    case ItemKind::kAnsi: return find_ansi(all, item_number(s, t));
    case ItemKind::kPicture: return find(all, kPictureItemFile);
    case ItemKind::kDesign:
        return find(all, "pictures/menu" + std::to_string(design_number(s, t)) + ".pic");
    default: return nullptr;
    }
}

} // namespace descriptions
