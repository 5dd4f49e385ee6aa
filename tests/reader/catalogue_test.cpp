// The catalogue as the reader uses it: the Action table InitVars fills from the items'
// kinds, Item numbers and places, and the room each record has in the data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init.h"
#include "program/catalogue.h"
#include "program/state.h"
#include "menu/designs.h"
#include "reader/article.h"
#include "viewers/ansi_viewer.h"
#include "viewers/picture_launcher.h"

namespace {

// The routines of each section's items 1 to n, written out as the issue lays them out.
TEST(Catalogue, InitVarsStoresEachItemsRoutineAndLeavesTheRestEmpty) {
    const ActionRoutine a = ShowArticle, s = ShowAAscii, p = ShowAPic;
    const std::vector<std::vector<ActionRoutine>> expected = {
        {a, a, s, s},
        {s, s, s, s, s, s, s, p},
        std::vector<ActionRoutine>(11, a),
        std::vector<ActionRoutine>(11, a),
        std::vector<ActionRoutine>(11, a),
        std::vector<ActionRoutine>(7, a),
        std::vector<ActionRoutine>(9, a),
        std::vector<ActionRoutine>(7, s),
        {GoMenu1, GoMenu2, GoMenu3, GoMenu4, GoMenu5, GoMenu6, GoMenu7, GoMenu8},
    };
    reset_state();
    state.Action[0][5] = ShowArticle; // a stray routine beyond Credits' four items
    InitVars();
    for (int sec = 0; sec < kSections; ++sec)
        for (int t = 0; t < kMaxItems; ++t) {
            const size_t i = static_cast<size_t>(t);
            const ActionRoutine want = i < expected[static_cast<size_t>(sec)].size()
                                           ? expected[static_cast<size_t>(sec)][i]
                                           : nullptr;
            EXPECT_EQ(state.Action[sec][t], want) << "section " << sec + 1 << ", item " << t + 1;
        }
    EXPECT_EQ(state.lastline, 0);
    EXPECT_EQ(state.Title[0], ' ') << "the Article buffer is blanked";
}

// The seventy-six items, as its catalogue lists them.
static_assert(kItems == 76);

TEST(Catalogue, ItemNumbersRunAcrossTheSections) {
    struct Case {
        int section, item, number;
    };
    for (const Case& c : std::vector<Case>{
             {1, 1, 1}, {2, 1, 5}, {3, 1, 13}, {3, 3, 15}, {8, 7, 68}, {9, 1, 69}, {9, 8, 76}}) {
        EXPECT_EQ(item_number(c.section, c.item), c.number) << c.section << "/" << c.item;
        const ItemPlace place = item_place(c.number);
        EXPECT_EQ(place.section, c.section) << c.number;
        EXPECT_EQ(place.item, c.item) << c.number;
    }
    for (int outside : {0, 77, 99})
        EXPECT_EQ(item_place(outside).section, 0) << outside;
}

// A record may run up to and including the next offset in the file; the items that
// read nothing and the record that lies last have no room of their own.
TEST(Catalogue, RoomRunsToTheNextRecordInTheFile) {
    struct Case {
        int number;
        int32_t room;
    };
    for (const Case& c :
         std::vector<Case>{{13, 907},   // the first record, at byte 1
                           {3, 2808},   // Member List, up to Site List
                           {62, 41748}, // the largest room in the file
                           {46, 1072},  // Poems4 1, whose neighbour in the file is Poems4 2
                           {4, -1},     // Site List lies last
                           {12, -1},    // the picture item reads nothing
                           {76, -1}})   // nor does a design switch
        EXPECT_EQ(record_room(c.number), c.room) << "item " << c.number;
    EXPECT_EQ(largest_record(), 41748);
}

} // namespace
