#include "program/catalogue.h"

#include <algorithm>
#include <array>

#include "program/state.h"

const char* const datafile1 = "ZEB1.DAT";

const char* const TBStrings[kSections] = {"Credits", "Logos",   "Poems1", "Poems2", "Poems3",
                                          "Poems4",  "Stories", "ANSi",   "MENUS"};

const int16_t TBLOCX[kSections] = {2, 12, 20, 29, 39, 49, 58, 68, 74};

const int16_t NumSelect[kSections] = {4, 8, 11, 11, 11, 7, 9, 7, 8};

const char* const SELStrings[kSections][kMaxItems] = {
    {"Introduction", "Our History", "Member List", "Site List", "", "", "", "", "", "", ""},
    {"By Vexkirra", "By Ophidia", "By Lumen Drift", "By Cobaltine", "By Mothwing", "By Saltmarrow",
     "By Quillfire", "By Tidewhisper [VGA]", "", "", ""},
    {"Static Lullaby", "Carrier Lost", "The Sysop Sleeps", "Night Shift", "Eleven-Oh-One",
     "Phosphor", "Ghosts in the Modem", "Rain on Tin", "The Names We Chose", "Blue Hour", "Glass"},
    {"What the Snow Kept", "Harbour Lights", "Ninety Baud Heart", "Anyone Awake", "Moth",
     "Letters Never Mailed", "Cold Solder", "The Last Bus Home", "Salt", "A Map of Small Hours",
     "Elegy for a Dead Drive"},
    {"Dial Tone", "Winter Orchard", "Fell Street Laundromat", "The Lighthouse Keeper", "Ashes",
     "What the Radiator Whispers", "Fever Dream", "Cursor Blinking", "HORSE.ANS", "Small Victories",
     "Northbound"},
    {"Feedback Loop", "Lanterns", "Nocturne in Cyan Ink", "Untitled", "Tin Can Telephone",
     "Borrowed Time", "Last Call", "", "", "", ""},
    {"The Long Signal, Part 1", "The Long Signal, Part 2", "The Long Signal, Part 3",
     "The Long Signal, Part 4", "The Long Signal, Part 5", "Mrs. Okafor's Garden",
     "The Night Janitor", "Seventeen Floppy Disks", "Everything Hums at 3 A.M.", "", ""},
    {"The Lantern Basement World HQ (by Ophidia)", "Saltmarsh Dist Site (by Mothwing)",
     "The Quiet Relay US HQ (by Quillfire)", "Neon Catacombs Euro HQ (by Cobaltine)",
     "Velvet Static Dist Site (by Saltmarrow)", "Frostgate Canadian HQ (by Lumen Drift)",
     "Hollow Orbit Dist Site (by Vexkirra)", "", "", "", ""},
    {"Midnight Circuit (By Vexkirra [UMBRA])", "Deep Water (By Ophidia [UMBRA])",
     "Blue Cathedral (By Cobaltine [FLUX])", "Violet Hours (By Mothwing [FLUX])",
     "Cyan Drift (By Lumen Drift [HALCYON])", "Greyscale Rhapsody (By Saltmarrow [HALCYON])",
     "Green Phosphor (By Quillfire [UMBRA])", "Silver Screen (By Tidewhisper [NOCTURNIX])", "", "",
     ""},
};

const int32_t TextOff[kMaxItemNumbers] = {
    // 1 Credits
    314979, 310962, 316370, 319178,
    // 2 Logos
    289870, 300925, 293647, 302117, 297504, 308698, 305641, 0,
    // 3 Poems1
    0, 907, 11132, 16140, 16833, 18451, 19248, 19990, 21391, 22658, 23558,
    // 4 Poems2
    24365, 25227, 25897, 26823, 28832, 29409, 30135, 31387, 32075, 40955, 41970,
    // 5 Poems3
    42776, 44076, 44599, 46317, 47204, 48068, 48822, 49392, 50348, 51761, 52417,
    // 6 Poems4
    53932, 55004, 113042, 109130, 109798, 112015, 113751,
    // 7 Stories
    1769, 11771, 33463, 56298, 66723, 77921, 89534, 98184, 101959,
    // 8 ANSi
    225067, 115494, 137062, 155062, 173692, 200940, 266815,
    // 9 MENUS: design switches read nothing
    0, 0, 0, 0, 0, 0, 0, 0,
    // 77 to 99: no items
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

int16_t item_number(int s, int t) {
    int n = 0;
    for (int i = 0; i < s - 1; ++i)
        n += NumSelect[i];
    return static_cast<int16_t>(n + t);
}

int32_t largest_record() {
    static const int32_t kLargest = [] {
        std::array<int32_t, kMaxItemNumbers> offsets{};
        std::copy(TextOff, TextOff + kMaxItemNumbers, offsets.begin());
        std::sort(offsets.begin(), offsets.end());
        int32_t room = 0;
        for (size_t i = 0; i + 1 < offsets.size(); ++i)
            room = std::max(room, offsets[i + 1] - offsets[i]);
        // Title, author, a text of every row of the buffer closed by CR LF, three End markers.
        const int32_t article = 2 * kFieldLen + kBufferRows * (kBufferCols + 2) + 3;
        return std::max(room, article);
    }();
    return kLargest;
}
