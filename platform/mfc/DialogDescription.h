#pragma once
// A dialog's controls as data: what `~show` prints, with each control's place,
// for front ends that draw the dialog themselves and answer it with the same
// dialog lines a script holds.
#include <string>
#include <vector>

class CDialog;
class CWnd;

struct AfxControlInfo {
    int id = 0;
    int ordinal = 0;       // N of "#N" for windows of other classes (grids), else 0
    std::string kind;      // as `~show` names it: "edit", "droplist", "check", "radio", "grid", ...
    std::string text;      // caption, or an edit's or combo box's text (UTF-8)
    int check = 0;         // check boxes and radio buttons
    int selected = -1;     // combo box entry, tab, or the grid's current row
    int selectedColumn = -1;
    int spinPosition = 0;
    int buddy = 0;         // a spin's buddy box
    bool enabled = true;
    bool visible = true;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, in the dialog's client area
    std::vector<std::string> entries;         // combo box entries, tab texts
    std::vector<std::string> columns;         // list and grid headings
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> rowSelected;
    std::vector<AfxControlInfo> children;
};

// The dialog and every control below it; false for a window that is gone.
bool AfxDescribeDialog(CWnd* dialog, AfxControlInfo& out);

// The items of the popup menu waiting for `~menu`, or empty when none is open.
struct AfxMenuItemInfo {
    unsigned id = 0;
    std::string text;
    bool enabled = true;
};
std::vector<AfxMenuItemInfo> AfxOpenPopupMenuItems();
