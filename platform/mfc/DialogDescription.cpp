/*
 * Walks a dialog's live windows and copies their state into a tree of AfxControlInfo.
 * AfxDescribeDialog resets the result and starts Describe at the dialog itself; Describe fills one
 * node and then recurses into the live children, with one map of class counts shared by the whole
 * walk. A control that describes itself hands over text lines, which ReadDescribedGrid turns into
 * columns and rows by way of QuotedTexts.
 */
#include "mfc/DialogDescription.h"

#include <cstdlib>
#include <map>

#include "mfc/CWnd.h"
#include "mfc/WinApi.h"
#include "mfc/impl/Window.h"
#include "win/Codepage.h"

namespace {

std::string Utf8(const CString& s) { return GbkToUtf8(s.GetString()); }

// A control that describes itself for scripts as a grid: its columns and rows.
void ReadDescribedGrid(const std::string& kind, const std::vector<std::string>& lines, AfxControlInfo& c)
{
    // A kind of "grid sel=2,3" gives selected 2 and selectedColumn 3; without "sel=" both keep
    // their -1. This has to come before the rows, which are compared with c.selected.
    const std::size_t at = kind.find("sel=");
    if (at != std::string::npos)
        c.selected = std::atoi(kind.c_str() + at + 4);
    const std::size_t comma = at == std::string::npos ? std::string::npos : kind.find(',', at);
    if (comma != std::string::npos)
        c.selectedColumn = std::atoi(kind.c_str() + comma + 1);
    for (const std::string& line : lines) {
        if (line.rfind("columns:", 0) == 0) {
            std::vector<int> widths;
            c.columns = afximpl::QuotedTexts(line, &widths);
        } else if (line.rfind("row ", 0) == 0) {
            const std::size_t colon = line.find(':');
            c.rows.push_back(afximpl::QuotedTexts(colon == std::string::npos ? std::string() : line.substr(colon + 1)));
            // Rows count from 0 in order of arrival; the number written after "row " is not read.
            c.rowSelected.push_back(static_cast<int>(c.rows.size()) - 1 == c.selected);
        }
    }
}

void Describe(HWND__* w, HWND__* dialog, std::map<CString, int>& ordinals, AfxControlInfo& c)
{
    c.id = static_cast<short>(w->id);
    c.kind = afximpl::ControlKindName(w);
    // Counted from 1 per class name in walk order, parents before children, so the numbers depend
    // on the order of the children lists.
    if (w->kind == WndKind::Other && w != dialog)
        c.ordinal = ++ordinals[w->className];
    std::string custom;
    std::vector<std::string> lines;
    if (w->wnd && w->wnd->DescribeForScript(custom, lines)) {
        c.kind = custom.substr(0, custom.find(' '));
        if (c.kind == "grid")
            ReadDescribedGrid(custom, lines, c);
    }
    c.text = Utf8(w->text);
    c.check = w->check;
    c.enabled = ::IsWindowEnabled(w) != FALSE;
    c.visible = ::IsWindowVisible(w) != FALSE && !afximpl::IsClipped(w);
    const CPoint origin = afximpl::ClientOrigin(w);
    const CPoint base = afximpl::ClientOrigin(dialog);
    // Measured from client origin to client origin, so nested controls are also relative to the
    // dialog and not to their parent.
    c.x = w == dialog ? 0 : origin.x - base.x;
    c.y = w == dialog ? 0 : origin.y - base.y;
    c.width = w->rect.Width();
    c.height = w->rect.Height();
    switch (w->kind) {
        case WndKind::ComboBox:
        case WndKind::Tab:
            c.selected = w->curSel;
            for (const HWND__::Entry& e : w->entries)
                c.entries.push_back(Utf8(e.text));
            break;
        case WndKind::Spin:
            c.spinPosition = w->spinPos;
            if (HWND__* b = afximpl::Live(w->buddy))
                c.buddy = static_cast<short>(b->id);
            break;
        case WndKind::ListView:
            for (const HWND__::Column& col : w->columns)
                c.columns.push_back(Utf8(col.heading));
            for (const HWND__::Entry& e : w->entries) {
                std::vector<std::string> row{Utf8(e.text)};
                // Column 0 is the entry's own text, so column k is subItems[k - 1]. Missing cells
                // become empty strings, which keeps a row as wide as the headings.
                for (std::size_t k = 1; k < w->columns.size(); ++k)
                    row.push_back(k - 1 < e.subItems.size() ? Utf8(e.subItems[k - 1]) : std::string());
                c.rows.push_back(row);
                c.rowSelected.push_back((e.state & LVIS_SELECTED) != 0);
            }
            break;
        default:
            break;
    }
    for (HWND child : w->children)
        if (HWND__* live = afximpl::Live(child)) {
            // The reference to back() stays valid during the recursion, because the call adds only
            // to the child's own list.
            c.children.emplace_back();
            Describe(live, dialog, ordinals, c.children.back());
        }
}

}  // namespace

bool AfxDescribeDialog(CWnd* dialog, AfxControlInfo& out)
{
    HWND__* w = afximpl::Live(dialog ? dialog->m_hWnd : nullptr);
    if (!w)
        return false;
    // Describe appends to the lists, so a reused result must be emptied first. For a dead window
    // out is left untouched.
    out = AfxControlInfo();
    std::map<CString, int> ordinals;
    Describe(w, w, ordinals, out);
    return true;
}

namespace afximpl {

std::vector<std::string> QuotedTexts(const std::string& line, std::vector<int>* widths) {
    std::vector<std::string> out;
    size_t i = line.find('"');
    while (i != std::string::npos) {
        size_t j = i + 1;
        size_t end = std::string::npos;
        for (size_t k = j; k < line.size(); ++k) {
            if (line[k] != '"') continue;
            // A quote inside a text is kept unless it looks like a closing one: last on the line,
            // followed by a space and another quote, or, when widths are wanted, followed by "(".
            // So "5" nail" "x" gives 5" nail and x, and "Name"(80) gives Name with width 80.
            if (k + 1 == line.size() || (k + 2 < line.size() && line[k + 1] == ' ' && line[k + 2] == '"') ||
                (widths && line[k + 1] == '(')) {
                end = k;
                break;
            }
        }
        // A text that never closes is dropped, together with the rest of the line.
        if (end == std::string::npos) break;
        out.push_back(line.substr(j, end - j));
        i = end + 1;
        if (widths) {
            int v = 0;
            if (i < line.size() && line[i] == '(') v = std::atoi(line.c_str() + i + 1);
            widths->push_back(v);
        }
        i = line.find('"', i);
    }
    return out;
}

}  // namespace afximpl
