// The words for the items of the catalogue that are pictures.
#pragma once
#include <vector>

#include "tools/descriptions/descriptions.h"

namespace descriptions {

// The design (1, 2, ...) a design switch item makes current, told by the routine
// InitVars stored for it (InitVars must have run); 0 for other items.
int design_number(int s, int t);

// The picture of the picture item, as the picture launcher hands it to its program.
inline constexpr const char kPictureItemFile[] = "ZEB6.DAT";

// The entry for item t of section s: its ANSI piece, the picture item's picture, or
// a design switch's menu picture; null for articles and for an item not described.
const Description* describe_item(const std::vector<Description>& all, int s, int t);

} // namespace descriptions
