#include "core/init.h"

#include "program/state.h"
#include "menu/designs.h"
#include "reader/article.h"
#include "viewers/ansi_viewer.h"
#include "viewers/picture_launcher.h"

void InitVars() {
    for (auto& section : state.Action)
        for (auto& slot : section)
            slot = nullptr;
    ClearBuffer();

    auto& a = state.Action;
    // 1 Credits: two articles, two ANSI screens.
    a[0][0] = a[0][1] = ShowArticle;
    a[0][2] = a[0][3] = ShowAAscii;
    // 2 Logos: seven ANSI logos and the VGA picture.
    for (int t = 0; t < 7; ++t)
        a[1][t] = ShowAAscii;
    a[1][7] = ShowAPic;
    // 3-7 Poems1 to Poems4 and Stories: articles.
    for (int s = 2; s <= 6; ++s)
        for (int t = 0; t < NumSelect[s]; ++t)
            a[s][t] = ShowArticle;
    // 8 ANSi: board adverts.
    for (int t = 0; t < NumSelect[7]; ++t)
        a[7][t] = ShowAAscii;
    // 9 MENUS: the eight design switches.
    const ActionRoutine designs[8] = {GoMenu1, GoMenu2, GoMenu3, GoMenu4,
                                      GoMenu5, GoMenu6, GoMenu7, GoMenu8};
    for (int t = 0; t < 8; ++t)
        a[8][t] = designs[t];
}
