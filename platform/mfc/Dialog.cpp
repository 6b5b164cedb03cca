/*
 * Runs modal dialogs from lines of text input. DoModal builds window records from a dialog
 * template, puts the dialog on a stack and loops: pump messages, read a line, carry it out, until
 * a handler ends the dialog or its window is gone. A line names a control by id or ordinal, and
 * becomes a user action that moves the focus, changes the record and notifies the parent window.
 * Those notifications run handlers that may destroy windows, so records are looked up again with
 * Live before further use. The modal stack, put-back lines and verb table are shared by all
 * dialogs.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>

#include "mfc/AfxWin.h"
#include "mfc/CDialog.h"
#include "mfc/Controls.h"
#include "mfc/DialogSnapshot.h"
#include "mfc/ScriptInput.h"
#include "mfc/UserActions.h"
#include "mfc/WinApi.h"
#include "mfc/impl/Window.h"
#include "win/Codepage.h"
#include "win/MessageBox.h"
#include "win/UserIo.h"

using afximpl::Live;

// ---- user lines ----------------------------------------------------------------------------------

namespace {
// Lines handed back by AfxUnreadUserLine, which are read before any new input. The static sits
// inside the function so that it exists by the first call, whatever the order of static
// initialisation.
std::deque<std::string>& pendingLines() {
    static std::deque<std::string> d;
    return d;
}
}  // namespace

// Put-back lines are returned as they are, without the echo or the comment filter that new input
// goes through. New input loses one trailing carriage return, is skipped if it begins with a
// semicolon, and is echoed before it is returned. False means that readLine had nothing more to
// give.
bool AfxReadUserLine(std::string& line) {
    if (!pendingLines().empty()) {
        line = pendingLines().front();
        pendingLines().pop_front();
        return true;
    }
    win::UserIo& io = win::GetUserIo();
    while (io.readLine(line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a semicolon in the first column makes a comment. A line with a blank before the
        // semicolon is returned to the caller like any other.
        if (!line.empty() && line[0] == ';') continue;
        win::StartFreshLine();
        io.write(line + "\n");
        return true;
    }
    return false;
}

// Puts the line at the front, so the last one put back is the first one read: after putting back A
// and then B, the reads give B, A.
void AfxUnreadUserLine(const std::string& line) { pendingLines().push_front(line); }

void AfxWriteNote(const std::string& note) {
    win::StartFreshLine();
    win::GetUserIo().write(note + "\n");
}

// ---- application ---------------------------------------------------------------------------------

namespace {
// Returned by reference, so that the getter and the setter share one string and the default name
// holds until it is set.
CString& appName() {
    static CString name("qvhost");
    return name;
}
}  // namespace

LPCTSTR AfxGetAppName() { return appName(); }
// A null name becomes the empty string. A pointer obtained earlier from AfxGetAppName may not
// outlive this assignment.
void AfxSetAppName(LPCTSTR name) { appName() = name ? name : ""; }

// The innermost modal dialog owns the box, and with no dialog running the box has no owner. The
// third argument is ignored.
int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    CDialog* owner = AfxGetModalDialog();
    return ::MessageBox(owner ? owner->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

// ---- dialogs ---------------------------------------------------------------------------------------

namespace {
// Running modal dialogs, the innermost at the back. The pointers are not owned: DoModal adds its
// own object and must remove it on every way out.
std::vector<CDialog*>& modalStack() {
    static std::vector<CDialog*> v;
    return v;
}

// What a control keyword of a dialog template stands for: a window class and the styles it starts
// with.
struct KindDefaults {
    const char* kind;
    const char* className;
    DWORD style;
};
// Searched without regard to case. CHECKBOX and RADIOBUTTON get the auto styles here, so Click
// changes their state itself before the parent hears of it.
const KindDefaults kKinds[] = {
    {"LTEXT", "Static", SS_LEFT | WS_GROUP},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP},
    {"GROUPBOX", "Button", BS_GROUPBOX},
    {"EDITTEXT", "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT},
    {"COMBOBOX", "ComboBox", WS_TABSTOP},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"CHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {"RADIOBUTTON", "Button", BS_AUTORADIOBUTTON},
    {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON},
    {"LISTCTRL", "SysListView32", WS_BORDER | WS_TABSTOP},
    {"TABCTRL", "SysTabControl32", WS_TABSTOP},
    {"SPIN", "msctls_updown32", 0},
};

// Creates one control of a template. The styles are layered: child and visible, then the defaults
// of the keyword, then the item's own, and last the ones the item takes away.
HWND createItem(HWND dialog, const CDialogItemResource& item) {
    CString kind(item.kind);
    // A keyword that is not in the table is taken as the window class name itself, which is how
    // custom controls get through.
    const char* cls = item.kind;
    DWORD style = WS_CHILD | WS_VISIBLE;
    for (const KindDefaults& k : kKinds) {
        if (kind.CompareNoCase(k.kind) == 0) {
            cls = k.className;
            style |= k.style;
            break;
        }
    }
    style |= item.style;
    // This has to come after both additions, since it is the item's way to drop a default. An
    // EDITTEXT whose notStyle is WS_BORDER keeps WS_TABSTOP but loses the border.
    style &= ~item.notStyle;
    CRect r = afximpl::DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    WndKind wk = afximpl::KindOfClass(cls);
    // The text of a combo box is its current value, so a caption from the template must not end up
    // there.
    const char* text = (wk == WndKind::ComboBox || wk == WndKind::ListView) ? "" : item.caption;
    HWND h = afximpl::CreateWindowRecord(nullptr, cls, text, style, r, dialog, static_cast<UINT>(item.id));
    if (wk == WndKind::ComboBox)
        for (const std::string& e : item.entries) afximpl::ComboAdd(h, CString(e.c_str()));
    // PressEnter sends the command of defId, so the template's default button is recorded here;
    // with two of them the later one wins. The kind is tested first because the low style bits
    // mean something else in other classes: SS_CENTER has the same value as BS_DEFPUSHBUTTON.
    if (wk == WndKind::Button && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) Live(dialog)->defId = h->id;
    return h;
}

// Whether the control could take the focus now. A null window gives false.
bool usable(HWND__* w) { return w && ::IsWindowVisible(w) && ::IsWindowEnabled(w); }

// Looks at the direct children only and passes over nested dialogs, so the first focus does not
// land inside a page.
HWND firstTabStop(HWND__* dialog) {
    for (HWND c : dialog->children)
        if ((c->style & WS_TABSTOP) && usable(c) && c->kind != WndKind::Dialog) return c;
    return nullptr;
}

// Window text is held in GBK while notes and script lines are UTF-8, so text is converted on its
// way out.
std::string utf8(const CString& s) { return GbkToUtf8(s.str()); }
}  // namespace

CDialog* AfxGetModalDialog() { return modalStack().empty() ? nullptr : modalStack().back(); }

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}
CDialog::~CDialog() = default;

// Builds the window and its controls without calling OnInitDialog, which is left to Create and
// DoModal. It fails if this object already has a live window or if the template is not found.
BOOL CDialog::CreateFromTemplate(CWnd* parent) {
    if (Live(m_hWnd)) return FALSE;
    const CDialogResource* res = nullptr;
    if (m_hDialogResource) {
        // The lookup goes by the current resource handle, so the dialog's own handle is put in
        // place for this one search. Without the restore, later lookups would go to the wrong
        // module.
        HINSTANCE current = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hDialogResource);
        res = AfxFindDialogResource(m_lpszTemplateName);
        AfxSetResourceHandle(current);
    } else {
        res = AfxFindDialogResource(m_lpszTemplateName);
    }
    if (!res) return FALSE;
    HWND parentHandle = parent ? parent->m_hWnd : nullptr;
    HWND__* p = Live(parentHandle);
    const bool child = (res->style & WS_CHILD) != 0;
    CRect r = afximpl::DialogUnitsToPixels(res->x, res->y, res->cx, res->cy);
    // Only a WS_CHILD template with a live parent keeps its template position. Otherwise just the
    // size is kept: 300 by 200 pixels becomes the rectangle (100, 100, 400, 300).
    if (!child || !p) {
        // A top-level dialog, placed on the screen.
        r = CRect(100, 100, 100 + r.Width(), 100 + r.Height());
    }
    HWND h = afximpl::CreateWindowRecord(this, "#32770", res->caption, res->style, r, p, res->id);
    h->owner = parentHandle;
    for (const CDialogItemResource& item : res->items) createItem(h, item);
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCE(templateId), parent); }

// Creates a modeless dialog. It does not set m_running, so a later EndDialog only hides the window
// and stores no result. With a null parent the window gets no parent, though m_pParentWnd keeps
// its earlier value.
BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    // A numeric template name is a small integer carried in the pointer, so it is turned back into
    // a number and must not be read as a string.
    if (IS_INTRESOURCE(templateName)) m_nIDHelp = static_cast<UINT>(reinterpret_cast<DWORD_PTR>(templateName));
    if (parent) m_pParentWnd = parent;
    if (!CreateFromTemplate(parent)) return FALSE;
    if (!OnInitDialog()) return TRUE;
    return TRUE;
}

// Returns the value given to EndDialog, or -1 if the window could not be created. The end flag and
// result are reset first, so the same object can be run again.
INT_PTR CDialog::DoModal() {
    m_ended = false;
    m_nModalResult = -1;
    if (!CreateFromTemplate(m_pParentWnd)) return -1;
    HWND__* w = Live(m_hWnd);
    w->style |= WS_VISIBLE;
    // Taken before OnInitDialog moves the focus, so that it can be given back once the dialog is
    // gone.
    HWND previousFocus = ::GetFocus();
    modalStack().push_back(this);
    // EndDialog stores its result only while this is set, so it must be set before OnInitDialog,
    // which may already end the dialog.
    m_running = true;
    AfxWriteNote("[dialog \"" + utf8(w->text) + "\"]");
    if (win::GetUserIo().interactive())
        AfxWriteNote("[dialog] ~show 列出控件，~click 1 确定，~click 2 取消（Ctrl-C 或 Esc 也是取消）");

    // Used by both the normal and the exception path. It searches for this dialog instead of
    // popping the back, so another entry is not removed in its place.
    auto leaveModal = [this]() {
        m_running = false;
        auto& stack = modalStack();
        auto it = std::find(stack.begin(), stack.end(), this);
        if (it != stack.end()) stack.erase(it);
    };
    try {
        // A FALSE from OnInitDialog means that it has set the focus itself, so the first tab stop
        // is left alone. The window is looked up again because the handler may have ended or
        // destroyed the dialog.
        if (OnInitDialog() && !m_ended)
            if (HWND__* d = Live(m_hWnd))
                if (HWND first = firstTabStop(d)) ::SetFocus(first);
        RunModalLoop();
    } catch (...) {
        // A handler's exception leaves the dialog closed, not half modal.
        leaveModal();
        if (Live(m_hWnd)) DestroyWindow();
        throw;
    }
    // Done before the window is destroyed, so a message box opened during the destruction is owned
    // by the dialog below this one, not by the one that is going away.
    leaveModal();
    CString caption;
    // A handler may already have destroyed the window, in which case the closing note shows an
    // empty caption.
    if (HWND__* d = Live(m_hWnd)) caption = d->text;
    // Only these two results have a word. Any other is printed as its number, so a result of 7
    // reads "closed: 7".
    const char* how = m_nModalResult == IDOK ? "OK" : m_nModalResult == IDCANCEL ? "Cancel" : nullptr;
    AfxWriteNote("[dialog \"" + utf8(caption) + "\" closed: " + (how ? how : std::to_string(m_nModalResult)) + "]");
    if (Live(m_hWnd)) DestroyWindow();
    if (Live(previousFocus)) ::SetFocus(previousFocus);
    return m_nModalResult;
}

// Does not destroy the window. It records the result and hides the dialog; RunModalLoop then sees
// m_ended, and DoModal does the destroying after the handler has returned.
void CDialog::EndDialog(int result) {
    if (m_running) {
        m_nModalResult = result;
        m_ended = true;
    }
    if (Live(m_hWnd)) ShowWindow(SW_HIDE);
}

// Copies the member values into the controls. Returning TRUE lets DoModal choose the first focus.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// When the data exchange fails, the dialog stays open and the user can correct the entry.
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) control->SetFocus();
}
// Changes which button PressEnter presses, in place of the one found in the template.
void CDialog::SetDefID(UINT id) {
    if (HWND__* w = Live(m_hWnd)) w->defId = id;
}
// The id is in the low word. The constant in the high word keeps the answer for a live window
// different from 0, which stands for no window.
DWORD CDialog::GetDefID() const {
    HWND__* w = Live(m_hWnd);
    return w ? MAKELONG(w->defId, 0x534B) : 0;
}

// Works only for a window whose permanent object is a CDialog. For other windows it returns FALSE
// and changes nothing.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    CDialog* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog));
    if (!d) return FALSE;
    d->EndDialog(static_cast<int>(result));
    return TRUE;
}

// ---- script lines --------------------------------------------------------------------------------

namespace {

// Verbs added by other parts of the program. Because the map is built on first use, they can be
// registered from static initialisers.
std::map<std::string, AfxScriptVerb>& verbs() {
    static std::map<std::string, AfxScriptVerb> m;
    return m;
}

// Strips blanks and tabs only. A string made up of nothing else comes back empty.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Splits "ID REST": the first word, then everything after the one space that ends it.
void splitFirst(const std::string& args, std::string& first, std::string& rest) {
    // Only one separator is dropped, so further blanks stay in the rest: "5  ab" gives "5" and "
    // ab". This lets ~set type text that begins with a blank.
    std::string a = args;
    size_t b = a.find_first_not_of(" \t");
    if (b == std::string::npos) {
        first.clear();
        rest.clear();
        return;
    }
    size_t e = a.find_first_of(" \t", b);
    first = a.substr(b, e == std::string::npos ? std::string::npos : e - b);
    rest = e == std::string::npos ? std::string() : a.substr(e + 1);
}

// The whole string must be a decimal number. "12x" and "12 " both fail, which is why callers trim
// first, and v is left untouched on failure.
bool parseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    v = static_cast<int>(x);
    return true;
}

// Lists the descendants of w depth first, each window before its own children. The window w itself
// is not included.
void collect(HWND__* w, std::vector<HWND__*>& out) {
    for (HWND c : w->children) {
        out.push_back(c);
        collect(c, out);
    }
}

// True if the control, or a child window around it, lies wholly outside its parent's area. With a
// parent 200 wide and 100 high, a control at (200, 10, 250, 30) is clipped, while one at (190, 10,
// 250, 30) still shows a strip and is not.
bool clipped(HWND__* w) {
    for (HWND__* c = w; Live(c->parent) && (c->style & WS_CHILD); c = c->parent) {
        HWND__* p = c->parent;
        CRect client(0, 0, p->rect.Width(), p->rect.Height());
        if (c->rect.left >= client.right || c->rect.top >= client.bottom || c->rect.right <= 0 || c->rect.bottom <= 0)
            return true;
    }
    return false;
}

CWnd* controlFor(CDialog* dialog, const std::string& address, std::string& error) {
    CWnd* c = AfxFindScriptControl(dialog, address);
    if (!c) error = "no control " + address + " in this dialog";
    return c;
}

// The spin button whose buddy is box.
CSpinButtonCtrl* spinOf(CDialog* dialog, CWnd* box) {
    HWND__* d = Live(dialog ? dialog->m_hWnd : nullptr);
    if (!d) return nullptr;
    std::vector<HWND__*> all;
    collect(d, all);
    // If the object of the matching spin is not a CSpinButtonCtrl, the cast gives null and the
    // caller reports that there is no spin.
    for (HWND__* w : all)
        if (w->kind == WndKind::Spin && Live(w->buddy) == box->m_hWnd)
            return dynamic_cast<CSpinButtonCtrl*>(CWnd::FromHandle(w));
    return nullptr;
}

// Carries out one verb, already in lower case. False comes with a message in error, which the
// caller prints. The built-in verbs are tested first, so a registered verb with the same name as
// one of them does not run.
bool runVerb(CDialog* dialog, const std::string& verb, const std::string& args, std::string& error) {
    std::string id, rest;
    splitFirst(args, id, rest);
    if (verb == "show") {
        win::StartFreshLine();
        win::GetUserIo().write(AfxDescribeWindow(dialog));
        return true;
    }
    if (verb == "snapshot") return AfxSnapshotDialog(dialog, trim(args), error);
    if (verb == "menu") {
        error = "no popup menu is open";
        return false;
    }
    if (verb == "spin") {
        int n = 0;
        // Zero presses are refused along with missing or malformed numbers.
        if (id.empty() || !parseInt(trim(rest), n) || n == 0) {
            error = "~spin needs the spin's edit box and a number of presses (negative down)";
            return false;
        }
        CWnd* box = controlFor(dialog, id, error);
        if (!box) return false;
        CSpinButtonCtrl* spin = spinOf(dialog, box);
        if (!spin) {
            error = "no spin button has " + id + " as its buddy";
            return false;
        }
        // Each press is a separate action, so the parent is notified once per step. A count of -3
        // makes three presses downwards, and the first one that fails ends the run.
        for (int k = n < 0 ? -n : n; k > 0; --k)
            if (!afxuser::SpinClick(spin, n > 0, error)) return false;
        return true;
    }
    if (verb == "set" || verb == "select" || verb == "check" || verb == "click" || verb == "tab" || verb == "rows" ||
        verb == "wheel") {
        if (id.empty()) {
            error = "~" + verb + " needs a control identifier";
            return false;
        }
        CWnd* c = controlFor(dialog, id, error);
        if (!c) return false;
        // The text is not trimmed, so blanks in it reach the control. Script lines are UTF-8 and
        // are converted to the code page of the window text.
        const CString text(Utf8ToGbk(rest));
        if (verb == "set") return afxuser::Type(c, text, error);
        if (verb == "click") return afxuser::Click(c, error);
        if (verb == "select") {
            std::string t = trim(rest);
            int n = 0;
            // "#2" picks the entry with index 2, counted from 0. A lone "#", or one followed by
            // something that is not a number, is looked up as entry text instead.
            if (t.size() > 1 && t[0] == '#' && parseInt(t.substr(1), n)) return afxuser::SelectEntryAt(c, n, error);
            return afxuser::SelectEntry(c, text, error);
        }
        if (verb == "check") {
            std::string t = trim(rest);
            if (t != "0" && t != "1") {
                error = "~check needs 0 or 1";
                return false;
            }
            return afxuser::Check(c, t == "1", error);
        }
        if (verb == "wheel") {
            int n = 0;
            if (!parseInt(trim(rest), n) || n == 0) {
                error = "~wheel needs a number of clicks (positive forward)";
                return false;
            }
            return afxuser::Wheel(c, n, error);
        }
        if (verb == "tab") {
            int n = 0;
            if (!parseInt(trim(rest), n)) {
                error = "~tab needs a tab number";
                return false;
            }
            return afxuser::SelectTab(c, n, error);
        }
        // Only ~rows gets this far. "1, 3" gives rows 1 and 3, a trailing comma is accepted, and
        // an empty item between commas is an error. An empty list gives no rows, which clears the
        // selection.
        std::vector<int> rows;
        std::string list = trim(rest);
        size_t pos = 0;
        while (pos < list.size()) {
            size_t comma = list.find(',', pos);
            std::string item = trim(list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
            int r = 0;
            if (!parseInt(item, r)) {
                error = "~rows needs row numbers separated by commas";
                return false;
            }
            rows.push_back(r);
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        return afxuser::SelectRows(c, rows, error);
    }
    // A registered handler gets the arguments unsplit, since it may not begin with a control id.
    auto it = verbs().find(verb);
    if (it == verbs().end()) {
        error = "unknown dialog line ~" + verb;
        return false;
    }
    return it->second(dialog, args, error);
}

// Answers the open dialog with one line. An empty line is the Enter key, *cancel* is Cancel, and a
// tilde starts a verb. Anything else is refused with a hint, and the dialog stays open.
void runLine(CDialog* dialog, const std::string& raw) {
    std::string line = trim(raw);
    std::string error;
    bool ok = true;
    if (line.empty()) {
        ok = afxuser::PressEnter(dialog, error);
    } else if (line == "*cancel*") {
        // Sent as a command and not as a direct EndDialog, so the dialog's own Cancel handler
        // decides what happens.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (line[0] == '~') {
        std::string verb, args;
        splitFirst(line.substr(1), verb, args);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 can give.
        for (char& ch : verb) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ok = runVerb(dialog, verb, args, error);
    } else {
        CString caption;
        dialog->GetWindowText(caption);
        error = "the dialog \"" + utf8(caption) +
                "\" is open: answer with ~set, ~select, ~check, ~click, ~tab, ~rows, ~cell, ~rclick or ~show "
                "(~click 1 OK, ~click 2 Cancel)";
        ok = false;
    }
    if (!ok) AfxWriteNote("[dialog] " + error);
}

}  // namespace

// The name must be in lower case, since typed verbs are lowered before the lookup. Registering a
// name again replaces its handler.
void AfxRegisterScriptVerb(const char* verb, AfxScriptVerb handler) { verbs()[verb] = handler; }

// Runs a line only if it merely looks at the dialog, that is ~show or ~snapshot. True means the
// line was used up, even if the verb failed and a note was written. On false the line is still the
// caller's to handle.
bool AfxRunLookingLine(const std::string& raw) {
    CDialog* dialog = AfxGetModalDialog();
    std::string line = trim(raw), verb, args;
    if (!dialog || line.empty() || line[0] != '~') return false;
    splitFirst(line.substr(1), verb, args);
    for (char& ch : verb) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (verb != "show" && verb != "snapshot") return false;
    std::string error;
    if (!runVerb(dialog, verb, args, error)) AfxWriteNote("[dialog] " + error);
    return true;
}

// An address is either a control id or "#n", counted from 1. With a class name both forms look
// only at controls of that class; without one, "#n" counts the controls that are of no standard
// kind.
CWnd* AfxFindScriptControl(CWnd* dialog, const std::string& address, const char* className) {
    HWND__* d = Live(dialog ? dialog->m_hWnd : nullptr);
    if (!d || address.empty()) return nullptr;
    std::vector<HWND__*> all;
    collect(d, all);
    if (address[0] == '#') {
        int n = 0;
        if (!parseInt(address.substr(1), n) || n < 1) return nullptr;
        for (HWND__* w : all) {
            // A control that does not fit is passed over without being counted. For "#2" the first
            // fit brings n down to 1 and the second to 0, which is the one returned.
            if (className ? w->className.CompareNoCase(className) != 0 : w->kind != WndKind::Other) continue;
            if (--n == 0) return CWnd::FromHandle(w);
        }
        return nullptr;
    }
    int id = 0;
    if (!parseInt(address, id)) return nullptr;
    HWND__* hidden = nullptr;
    for (HWND__* w : all) {
        // Ids are compared as 16-bit values, so -1 and 65535 name the same control.
        if (static_cast<short>(w->id) != static_cast<short>(id)) continue;
        if (className && w->className.CompareNoCase(className) != 0) continue;
        // Several pages may use the same id, so the one on show wins. The first hidden one is kept
        // as a fallback, so that an action can report it as not visible instead of missing.
        if (::IsWindowVisible(w) && !clipped(w)) return CWnd::FromHandle(w);
        if (!hidden) hidden = w;
    }
    return hidden ? CWnd::FromHandle(hidden) : nullptr;
}

namespace afximpl {
bool IsClipped(HWND__* w) { return clipped(w); }
}  // namespace afximpl

// Returns with m_ended set or with the window destroyed. In the second case no result was given,
// and it counts as Cancel.
void CDialog::RunModalLoop() {
    while (!m_ended && Live(m_hWnd)) {
        AfxPumpMessages();
        // A pumped message may have closed the dialog. Reading on would swallow a line that
        // belongs to whatever comes next.
        if (m_ended || !Live(m_hWnd)) break;
        std::string line;
        if (!AfxReadUserLine(line)) {
            // The end of the input answers the dialog as Cancel.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            AfxPumpMessages();
            // The dialog's handler may refuse to cancel. With no input left to change its mind,
            // the dialog is closed anyway.
            if (!m_ended) EndDialog(IDCANCEL);
            break;
        }
        runLine(this, line);
    }
    if (!m_ended) m_nModalResult = IDCANCEL;  // destroyed under the loop
}

// ---- ~show ----------------------------------------------------------------------------------------

namespace {

std::string quoted(const CString& s) { return "\"" + utf8(s) + "\""; }

// The word for a control in ~show and in error messages. A button is told apart by its type bits,
// and a control of no standard kind goes by its class name. describe also relies on the words
// "check" and "radio" to decide whether to print a state.
std::string kindName(const HWND__* w) {
    switch (w->kind) {
        case WndKind::Edit: return "edit";
        case WndKind::ComboBox: return afximpl::ComboKind(w) == static_cast<int>(CBS_DROPDOWNLIST) ? "droplist" : "combo";
        case WndKind::Button:
            switch (w->style & BS_TYPEMASK) {
                case BS_CHECKBOX:
                case BS_AUTOCHECKBOX:
                case BS_3STATE:
                case BS_AUTO3STATE: return "check";
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON: return "radio";
                case BS_GROUPBOX: return "group";
                default: return "button";
            }
        case WndKind::Static: return "static";
        case WndKind::ListView: return "list";
        case WndKind::Tab: return "tab";
        case WndKind::Spin: return "spin";
        case WndKind::Dialog: return "dialog";
        default: return utf8(w->className);
    }
}

// Gives "[a|b]", or "[]" for no entries. A bar within an entry is not escaped.
std::string joined(const std::vector<HWND__::Entry>& entries) {
    std::string s = "[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) s += "|";
        s += utf8(entries[i].text);
    }
    return s + "]";
}

// Writes one line for the window, then any detail lines, then its children two columns further in.
// If the window's object describes itself through DescribeForScript, its words replace the
// built-in details, but id, enabled state and visibility are still added here.
void describe(HWND__* w, int depth, std::map<CString, int>& ordinals, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::string kind = kindName(w);
    std::vector<std::string> lines;
    bool custom = w->wnd && w->wnd->DescribeForScript(kind, lines);
    std::string head = indent + std::to_string(static_cast<short>(w->id));
    // The counts are kept per class name and shared by the whole walk, so they run on across
    // nested pages.
    if (w->kind == WndKind::Other && depth > 0) head += " #" + std::to_string(++ordinals[w->className]);
    head += " " + kind;
    if (!custom) {
        switch (w->kind) {
            case WndKind::Edit: head += " value=" + quoted(w->text); break;
            case WndKind::ComboBox:
                head += " value=" + quoted(w->text) + " sel=" + std::to_string(w->curSel) + " " + joined(w->entries);
                break;
            case WndKind::Button:
                if (kind == "check" || kind == "radio")
                    head += " " + quoted(w->text) + " value=" + std::to_string(w->check);
                else
                    head += " " + quoted(w->text);
                break;
            case WndKind::Tab: head += " sel=" + std::to_string(w->curSel) + " " + joined(w->entries); break;
            case WndKind::Spin:
                head += " value=" + std::to_string(w->spinPos);
                if (HWND__* buddy = Live(w->buddy)) head += " buddy=" + std::to_string(static_cast<short>(buddy->id));
                break;
            case WndKind::ListView: {
                std::string cols = "columns:";
                for (const auto& c : w->columns) cols += " " + quoted(c.heading);
                lines.push_back(cols);
                for (size_t i = 0; i < w->entries.size(); ++i) {
                    const auto& e = w->entries[i];
                    std::string row = "row " + std::to_string(i) + ((e.state & LVIS_SELECTED) ? "*" : "") + ":";
                    row += " " + quoted(e.text);
                    // Column 0 is the entry's own text, so column c is found at subItems[c - 1].
                    // Cells that were not set print as empty quotes, which keeps the columns lined
                    // up with the headings.
                    for (size_t c = 1; c < w->columns.size(); ++c)
                        row += " " + quoted(c - 1 < e.subItems.size() ? e.subItems[c - 1] : CString());
                    row += " data=" + std::to_string(static_cast<long long>(e.data));
                    lines.push_back(row);
                }
                break;
            }
            default: head += " " + quoted(w->text); break;
        }
    }
    head += ::IsWindowEnabled(w) ? " enabled" : " disabled";
    head += !::IsWindowVisible(w) ? " hidden" : clipped(w) ? " clipped" : " visible";
    // A hidden page is one line: its controls cannot be reached until it shows.
    const bool folded = depth > 0 && w->kind == WndKind::Dialog && !(w->style & WS_VISIBLE) && !w->children.empty();
    // Counts the direct children only.
    if (folded) head += " (" + std::to_string(w->children.size()) + " controls)";
    out += head + "\n";
    for (const std::string& l : lines) out += indent + "    " + l + "\n";
    if (folded) return;
    for (HWND c : w->children) describe(c, depth + 1, ordinals, out);
}

}  // namespace

namespace afximpl {
std::string ControlKindName(const HWND__* w) { return kindName(w); }
}  // namespace afximpl

// A null or dead window gives an empty string. The ordinals start from 1 again on each call.
std::string AfxDescribeWindow(CWnd* window) {
    HWND__* w = Live(window ? window->m_hWnd : nullptr);
    if (!w) return std::string();
    std::map<CString, int> ordinals;
    std::string out;
    describe(w, 0, ordinals, out);
    return out;
}

// ---- the user's actions ----------------------------------------------------------------------------

namespace afxuser {

namespace {

// The nearest dialog around the control, which may be a page inside the outer one. The search
// starts at the parent, so a dialog does not find itself.
HWND__* dialogOf(HWND__* w) {
    for (HWND__* p = Live(w->parent); p; p = Live(p->parent))
        if (p->kind == WndKind::Dialog) return p;
    return nullptr;
}

std::string name(HWND__* w) { return kindName(w) + " " + std::to_string(static_cast<short>(w->id)); }

// The test the control actions make before they touch anything: the window must exist, show and be
// enabled. On false the reason is in error.
bool reachable(HWND__* w, std::string& error) {
    if (!w) {
        error = "no such control";
        return false;
    }
    if (!::IsWindowVisible(w) || clipped(w)) {
        error = name(w) + " is not visible";
        return false;
    }
    // A control on a disabled page has no disabled style of its own, so the windows around it are
    // checked too. The walk ends at the first one that is not a child, because an owner beyond it
    // may well be disabled.
    for (HWND__* c = w; c; c = Live(c->parent)) {
        if (c->style & WS_DISABLED) {
            error = name(w) + " is disabled";
            return false;
        }
        if (!(c->style & WS_CHILD)) break;
    }
    return true;
}

HWND__* rec(CWnd* c) { return Live(c ? c->m_hWnd : nullptr); }

}  // namespace

// Starts from the focus and ignores its argument. Siblings are tried in order, wrapping round:
// with four of them and the focus on number 2, it tries 3, 0 and 1. If none will do, the parent
// takes the focus, so the control is left in any case.
void Tab(CWnd* dialog) {
    HWND__* f = Live(::GetFocus());
    if (!f) return;
    HWND__* p = Live(f->parent);
    if (!p) return;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), f);
    size_t start = static_cast<size_t>(it - c.begin());
    for (size_t k = 1; k < c.size(); ++k) {
        HWND__* n = c[(start + k) % c.size()];
        if ((n->style & WS_TABSTOP) && usable(n) && n->kind != WndKind::Dialog) {
            ::SetFocus(n);
            return;
        }
    }
    ::SetFocus(p);
}

// Acts as a user would: enter the control, replace its whole text, then tab away so that handlers
// for losing the focus run.
bool Type(CWnd* control, const CString& text, std::string& error) {
    HWND__* w = rec(control);
    if (!reachable(w, error)) return false;
    if (w->kind == WndKind::Edit) {
        if (w->style & ES_READONLY) {
            error = name(w) + " is read-only";
            return false;
        }
        ::SetFocus(w);
        // Taking the focus can run a handler that closes the dialog. That is a result of the
        // user's action, so it is not reported as an error.
        if (!Live(w)) return true;
        CString t = text;
        // A limit of 0 or less means no limit. With a limit of 5, "abcdefg" is cut to "abcde".
        if (w->limitText > 0 && t.GetLength() > w->limitText) t = t.Left(w->limitText);
        ::SetWindowText(w, t);
    } else if (w->kind == WndKind::ComboBox) {
        ::SetFocus(w);
        if (!Live(w)) return true;
        // A drop-down list has no free text, so typing selects an entry that begins with the text,
        // and fails if there is none.
        if (afximpl::ComboKind(w) == static_cast<int>(CBS_DROPDOWNLIST)) {
            int i = afximpl::ComboFind(w, -1, text, false);
            if (i == CB_ERR) {
                error = name(w) + " has no entry beginning with \"" + utf8(text) + "\"";
                return false;
            }
            afximpl::ComboSetCurSel(w, i);
            // Setting the selection from code does not notify the parent, so the message a user's
            // choice would cause is sent here.
            afximpl::NotifyParent(w, CBN_SELCHANGE);
        } else {
            // Typing into the edit leaves the list without a selection, even
            // when the text is an entry's (it is chosen only from the list).
            w->text = text;
            w->curSel = -1;
            afximpl::NotifyParent(w, CBN_EDITUPDATE);
            if (Live(w)) afximpl::NotifyParent(w, CBN_EDITCHANGE);
        }
    } else {
        error = "cannot type into " + name(w);
        return false;
    }
    // If a handler destroyed the control, the focus now belongs to something else and must not be
    // moved on.
    if (Live(w)) Tab(nullptr);
    return true;
}

// The index counts from 0. Tabs and lists are passed on to their own actions, so ~select works on
// them as well.
bool SelectEntryAt(CWnd* control, int index, std::string& error) {
    HWND__* w = rec(control);
    if (!reachable(w, error)) return false;
    if (w->kind == WndKind::Tab) return SelectTab(control, index, error);
    if (w->kind == WndKind::ListView) return SelectRows(control, {index}, error);
    if (w->kind != WndKind::ComboBox) {
        error = name(w) + " has no entries to select";
        return false;
    }
    if (index < 0 || index >= static_cast<int>(w->entries.size())) {
        error = name(w) + " has no entry #" + std::to_string(index);
        return false;
    }
    ::SetFocus(w);
    if (!Live(w)) return true;
    afximpl::ComboSetCurSel(w, index);
    afximpl::NotifyParent(w, CBN_SELENDOK);
    if (Live(w)) afximpl::NotifyParent(w, CBN_SELCHANGE);
    return true;
}

// Finds the entry by text, ignoring case, and leaves the selecting to SelectEntryAt.
bool SelectEntry(CWnd* control, const CString& text, std::string& error) {
    HWND__* w = rec(control);
    if (!reachable(w, error)) return false;
    int i = -1;
    if (w->kind == WndKind::ComboBox || w->kind == WndKind::Tab || w->kind == WndKind::ListView) {
        // A full match is tried over all entries before a match on the beginning. With the entries
        // "10" and "1", the text "1" picks the second; a single pass on beginnings would stop at
        // "10".
        for (bool exact : {true, false}) {
            for (size_t k = 0; k < w->entries.size() && i < 0; ++k) {
                const CString& e = w->entries[k].text;
                bool match = exact ? e.CompareNoCase(text) == 0
                                   : e.GetLength() >= text.GetLength() && e.Left(text.GetLength()).CompareNoCase(text) == 0;
                if (match) i = static_cast<int>(k);
            }
            if (i >= 0) break;
        }
    } else {
        error = name(w) + " has no entries to select";
        return false;
    }
    if (i < 0) {
        error = name(w) + " has no entry \"" + utf8(text) + "\"";
        return false;
    }
    return SelectEntryAt(control, i, error);
}

// Only buttons that react can be clicked; a group box is a button by class but is refused. The new
// state is set before the parent is notified, so its handler already reads the changed value.
bool Click(CWnd* control, std::string& error) {
    HWND__* w = rec(control);
    if (!reachable(w, error)) return false;
    if (w->kind != WndKind::Button || (w->style & BS_TYPEMASK) == BS_GROUPBOX) {
        error = "cannot click " + name(w);
        return false;
    }
    ::SetFocus(w);  // the control that had the focus checks its text first
    if (!Live(w)) return true;
    switch (w->style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX: w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
        // Goes round through unchecked, checked and indeterminate, 0 to 1 to 2 and back to 0.
        case BS_AUTO3STATE: w->check = (w->check + 1) % 3; break;
        case BS_AUTORADIOBUTTON: {
            // The group runs from the last WS_GROUP control at or before this one.
            HWND__* p = Live(w->parent);
            HWND__* first = w;
            if (p) {
                // With A, B and C in a row and WS_GROUP on A only, a click on C walks back to A.
                // The group is then taken from A, so A and B are cleared and C is checked.
                auto it = std::find(p->children.begin(), p->children.end(), w);
                while (it != p->children.begin() && !((*it)->style & WS_GROUP)) --it;
                first = *it;
            }
            for (HWND__* r : AfxRadioGroup(first)) r->check = r == w ? BST_CHECKED : BST_UNCHECKED;
            break;
        }
        default: break;
    }
    afximpl::NotifyParent(w, BN_CLICKED);
    return true;
}

// Reaches the state by clicking, so the parent's handlers run as they would for a user.
bool Check(CWnd* control, bool checked, std::string& error) {
    HWND__* w = rec(control);
    if (!reachable(w, error)) return false;
    DWORD t = w->style & BS_TYPEMASK;
    const bool radio = t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
    const bool box = t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    if (w->kind != WndKind::Button || (!radio && !box)) {
        error = "cannot check " + name(w);
        return false;
    }
    const int target = checked ? BST_CHECKED : BST_UNCHECKED;
    // A control already in the wanted state is not clicked, so no notification is sent.
    if (w->check == target) return true;
    if (radio && !checked) {
        error = "a radio button is cleared by clicking another of its group";
        return false;
    }
    // A three-state box goes unchecked, checked, indeterminate: from
    // indeterminate it takes two clicks to become checked.
    for (int clicks = 0; clicks < 2 && Live(w) && w->check != target; ++clicks)
        if (!Click(control, error)) return false;
    return true;
}

// Tabs count from 0. The parent is asked before the change and told after it, and a nonzero answer
// to TCN_SELCHANGING keeps the old tab. That refusal still returns true, because the user's action
// itself was carried out.
bool SelectTab(CWnd* tabControl, int index, std::string& error) {
    HWND__* w = rec(tabControl);
    if (!reachable(w, error)) return false;
    if (w->kind != WndKind::Tab) {
        error = name(w) + " is not a tab control";
        return false;
    }
    if (index < 0 || index >= static_cast<int>(w->entries.size())) {
        error = name(w) + " has no tab " + std::to_string(index);
        return false;
    }
    ::SetFocus(w);
    // Choosing the tab that is already current sends no notifications.
    if (!Live(w) || w->curSel == index) return true;
    NMHDR h{};
    if (afximpl::NotifyParent(w, &h, TCN_SELCHANGING)) return true;  // the parent kept the tab
    if (!Live(w)) return true;
    w->curSel = index;
    NMHDR h2{};
    afximpl::NotifyParent(w, &h2, TCN_SELCHANGE);
    return true;
}

// Makes the selection exactly the given rows.
bool SelectRows(CWnd* listControl, const std::vector<int>& rows, std::string& error) {
    HWND__* w = rec(listControl);
    if (!reachable(w, error)) return false;
    if (w->kind != WndKind::ListView) {
        error = name(w) + " is not a list";
        return false;
    }
    const int n = static_cast<int>(w->entries.size());
    // All rows are checked before any is changed, so a bad number leaves the old selection as it
    // was.
    for (int r : rows)
        if (r < 0 || r >= n) {
            error = name(w) + " has no row " + std::to_string(r);
            return false;
        }
    if ((w->style & LVS_SINGLESEL) && rows.size() > 1) {
        error = name(w) + " selects one row only";
        return false;
    }
    ::SetFocus(w);
    // The change goes through SetItemState, which needs a CListCtrl. If the window's object is not
    // one, a temporary object is pointed at the same window.
    CListCtrl* list = dynamic_cast<CListCtrl*>(CWnd::FromHandle(w));
    CListCtrl plain;
    if (!list) {
        plain.m_hWnd = w;  // an observer only; detached below
        list = &plain;
    }
    // Other rows are cleared first, and rows that stay selected are not switched off in between.
    // Live is tested at each step, as a change may notify a handler that destroys the list.
    for (int i = 0; i < n && Live(w); ++i)
        if (std::find(rows.begin(), rows.end(), i) == rows.end()) list->SetItemState(i, 0, LVIS_SELECTED);
    for (int r : rows)
        if (Live(w)) list->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    // The temporary object does not own the window, and must let go of it before its destructor
    // runs.
    plain.m_hWnd = nullptr;
    return true;
}

// One press of an arrow. The parent is asked first with UDN_DELTAPOS, and may refuse the step.
// With a lower bound of 0, an upper of 10 and the position at 10, a press up proposes +1 and is
// held at 10.
bool SpinClick(CSpinButtonCtrl* spin, bool up, std::string& error) {
    HWND__* w = rec(spin);
    if (!reachable(w, error)) return false;
    // The up arrow moves towards the upper bound: -1 in the default range
    // (100 down to 0), +1 in a range set from low to high.
    const int towardsUpper = w->spinUpper < w->spinLower ? -1 : 1;
    NMUPDOWN nm{};
    nm.iPos = w->spinPos;
    nm.iDelta = up ? towardsUpper : -towardsUpper;
    if (afximpl::NotifyParent(w, &nm.hdr, UDN_DELTAPOS)) return true;  // the change was refused
    if (!Live(w)) return true;
    // The bounds may be stored in either order, but clamp needs the smaller one first.
    int lo = std::min(w->spinLower, w->spinUpper), hi = std::max(w->spinLower, w->spinUpper);
    // The step is read back from the notification, so a handler that changed iDelta decides how
    // far the position moves.
    w->spinPos = std::clamp(w->spinPos + nm.iDelta, lo, hi);
    return true;
}

bool Wheel(CWnd* control, int clicks, std::string& error) {
    HWND__* w = rec(control);
    if (!reachable(w, error)) return false;
    ::SetFocus(w);
    if (!Live(w)) return true;
    CRect r;
    ::GetWindowRect(w, &r);
    // The messages carry a mouse position, and the middle of the window stands in for it.
    CPoint c = r.CenterPoint();
    // One message per click of the wheel, as a mouse sends them.
    const short delta = clicks > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    // Stops early if a handler destroys the control. The cast to WORD keeps the bits of a negative
    // delta, so the receiver gets the sign back when it reads the high word as a short.
    for (int n = clicks < 0 ? -clicks : clicks; n > 0 && Live(w); --n)
        ::SendMessage(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(c.x, c.y));
    return true;
}

// Enter goes to the dialog nearest the focus, so a focus on a nested page presses that page's
// default button and not the outer one's.
bool PressEnter(CWnd* dialog, std::string& error) {
    HWND__* target = nullptr;
    if (HWND__* f = Live(::GetFocus())) target = f->kind == WndKind::Dialog ? f : dialogOf(f);
    HWND__* top = rec(dialog);
    // Without a focus inside a dialog, the given dialog takes Enter. If that one has no live
    // window, the target becomes null and the error below is reported.
    if (!target || !top) target = top;
    if (!target) {
        error = "no dialog to take Enter";
        return false;
    }
    UINT id = target->defId;
    // The command is sent even if no control has this id, with a null handle. Only a button that
    // exists and is disabled blocks it.
    HWND button = ::GetDlgItem(target, static_cast<int>(id));
    if (button && !::IsWindowEnabled(button)) {
        error = "the default button is disabled";
        return false;
    }
    ::SendMessage(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

}  // namespace afxuser
