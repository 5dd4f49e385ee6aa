// What each item of the catalogue is, and the words for the ones that are pictures.
#pragma once
#include <vector>

#include "tools/descriptions/descriptions.h"

namespace descriptions {

enum class ItemKind { kNone, kArticle, kAnsi, kPicture, kDesign };

// What item t of section s (both 1-based) does, told by the Action routine that
// InitVars stores for it: InitVars must have run.
ItemKind item_kind(int s, int t);

// The design (1-8) a design switch item makes current; 0 for other items.
int design_number(int s, int t);

// The picture of the picture item, as the picture launcher hands it to its program.
inline constexpr const char kPictureItemFile[] = "ZEB6.DAT";

// The entry for item t of section s: its ANSI piece, the picture item's picture, or
// a design switch's menu picture; null for articles and for an item not described.
const Description* describe_item(const std::vector<Description>& all, int s, int t);

} // namespace descriptions
