// The grid's script lines on dialogs: ~cell and ~rclick.
#include <cstdlib>

#include "grid/BCGPGridCtrl.h"
#include "win/Codepage.h"

namespace {

// Accepts only a whole word as a non-negative decimal: strtol stops at the first character it
// cannot use, so "12a" fails because end is short of the terminator.
bool parseIndex(const std::string& s, int& v) {
    // strtol would leave end at the terminator here too, and an empty word would pass as index 0.
    if (s.empty()) return false;
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || x < 0) return false;
    v = static_cast<int>(x);
    return true;
}

// "GRID ROW COL[ REST]".
bool parseArgs(const std::string& args, std::string& grid, int& row, int& col, std::string& rest) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (words.size() < 3) {
        size_t b = args.find_first_not_of(" \t", pos);
        if (b == std::string::npos) return false;
        size_t e = args.find_first_of(" \t", b);
        words.push_back(args.substr(b, e == std::string::npos ? std::string::npos : e - b));
        pos = e;
        if (e == std::string::npos) break;
    }
    if (words.size() < 3) return false;
    grid = words[0];
    // pos stands on the separator after the column and only that one character is skipped: "#1 2 0
    // abc" has pos 6 and gives "abc", while further blanks stay in the text.
    rest = pos == std::string::npos || pos + 1 > args.size() ? std::string() : args.substr(pos + 1);
    return parseIndex(words[1], row) && parseIndex(words[2], col);
}

CBCGPGridCtrl* findGrid(CDialog* dialog, const std::string& address, std::string& error) {
    // A '#' address is looked up with the grid's class name; other addresses may find a control of
    // another kind, which the cast below turns into the same error.
    CWnd* w = address.size() > 1 && address[0] == '#' ? AfxFindScriptControl(dialog, address, "BCGPGridCtrl")
                                                      : AfxFindScriptControl(dialog, address);
    CBCGPGridCtrl* grid = dynamic_cast<CBCGPGridCtrl*>(w);
    if (!grid) error = "no grid " + address + " in this dialog";
    return grid;
}

bool usable(CBCGPGridCtrl* grid, const std::string& address, std::string& error) {
    if (!grid->IsWindowVisible()) {
        error = "grid " + address + " is not visible";
        return false;
    }
    // A sent message reaches a window even under a disabled parent, so the ancestors are checked
    // too, up to and including the first window that is not a child.
    for (CWnd* w = grid; w && w->m_hWnd; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
        if (!w->IsWindowEnabled()) {
            error = "grid " + address + " is disabled";
            return false;
        }
    return true;
}

// The centre of a cell; rows and columns past the last continue the pattern.
CPoint cellCentre(CBCGPGridCtrl* grid, int row, int col) {
    int x = -grid->GetScrollPos(SB_HORZ);
    const int n = grid->GetColumnCount();
    for (int i = 0; i < col && i < n; ++i) x += grid->GetColumnWidth(i);
    int width = col < n ? grid->GetColumnWidth(col) : 20;
    // Columns past the last count as 20 wide: with three columns of 50, no scrolling and col 4, x
    // is 150 + 20 and the centre 180.
    if (col >= n) x += (col - n) * 20;
    // The vertical scroll position counts rows, the horizontal one pixels.
    int y = grid->GetHeaderHeight() + (row - grid->GetScrollPos(SB_VERT)) * grid->GetRowHeight();
    return CPoint(x + width / 2, y + grid->GetRowHeight() / 2);
}

bool editingCell(CBCGPGridCtrl* grid, int row, int col) {
    CBCGPGridItem* e = grid->GetEditItem();
    return e && e->GetGridItemID() == CBCGPGridItemID(row, col);
}

bool cellVerb(CDialog* dialog, const std::string& args, std::string& error) {
    std::string address, text;
    int row = 0, col = 0;
    if (!parseArgs(args, address, row, col, text)) {
        error = "~cell needs a grid, a row, a column and a text";
        return false;
    }
    CBCGPGridCtrl* grid = findGrid(dialog, address, error);
    if (!grid || !usable(grid, address, error)) return false;
    // The range tests must precede the chained GetRow and GetItem calls; a row may also lack an
    // item in a valid column.
    if (row >= grid->GetRowCount() || col >= grid->GetColumnCount() || !grid->GetRow(row)->GetItem(col)) {
        error = "grid " + address + " has no cell " + std::to_string(row) + "," + std::to_string(col);
        return false;
    }
    // Scrolling has to come before cellCentre, which reads the scroll positions.
    grid->EnsureVisible(grid->GetRow(row));
    CPoint p = cellCentre(grid, row, col);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    // A click selects the cell, a click on the selected cell edits it; F2 where clicks do not.
    for (int click = 0; click < 2 && !editingCell(grid, row, col); ++click) {
        grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        grid->SendMessage(WM_LBUTTONUP, 0, at);
    }
    // F2 acts on the selected cell, so this relies on the clicks having selected it.
    if (!editingCell(grid, row, col)) grid->SendMessage(WM_KEYDOWN, VK_F2, 1);
    if (!editingCell(grid, row, col)) {
        error = "grid " + address + " does not edit cell " + std::to_string(row) + "," + std::to_string(col);
        return false;
    }
    // The edit box exists here because editingCell has just held; the text must be in it before
    // Return ends the edit.
    grid->GetInPlaceEdit()->SetWindowText(Utf8ToGbk(text).c_str());
    grid->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    return true;
}

// Unlike cellVerb, this accepts indices past the last row or column, so empty grid space can be
// clicked; text after the column is ignored.
bool rclickVerb(CDialog* dialog, const std::string& args, std::string& error) {
    std::string address, rest;
    int row = 0, col = 0;
    if (!parseArgs(args, address, row, col, rest)) {
        error = "~rclick needs a grid, a row and a column";
        return false;
    }
    CBCGPGridCtrl* grid = findGrid(dialog, address, error);
    if (!grid || !usable(grid, address, error)) return false;
    // The user scrolls a row into view before clicking it.
    if (row < grid->GetRowCount()) grid->EnsureVisible(grid->GetRow(row));
    CPoint p = cellCentre(grid, row, col);
    grid->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    grid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    return true;
}

// Constructing the static instance registers both verbs during static initialisation, without an
// explicit call.
struct Registrar {
    Registrar() {
        AfxRegisterScriptVerb("cell", &cellVerb);
        AfxRegisterScriptVerb("rclick", &rclickVerb);
    }
} g_registrar;

}  // namespace
