// Menu GRID_POPUP (5300): the body grid's row menu.
#include "quarvel/resources/QvResources.h"

namespace {

// Builds a menu with one unnamed popup, whose commands 5304 to 5307 move a row up, down, first or
// last.
CMenuResource MenuGridPopup()
{
    return CMenuResource{
        5300, "GRID_POPUP",
        {
            {"", 0, 0,
             {
                 {"上移(&U)", 5304},
                 {"下移(&W)", 5305},
                 {"移至最前(&F)", 5306},
                 {"移至最后(&L)", 5307},
             }},
        }};
}

}  // namespace

QV_MENU_RESOURCE(MenuGridPopup)
