/*
 * Moves values between a window's fields and its controls and checks the values that the user
 * entered. The flag m_bSaveAndValidate sets the direction: true reads controls into fields, false
 * writes fields to controls. An exchange function prepares its control first, which records it as
 * the last one used; a DDV check therefore belongs directly after the exchange of the same field,
 * since Fail puts the focus on the recorded control. A refusal shows a message and throws
 * CUserException, which ends the exchange while fields stored earlier keep their new values.
 */
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "mfc/AfxWin.h"
#include "mfc/CDataExchange.h"
#include "mfc/Controls.h"
#include "mfc/WinApi.h"
#include "mfc/impl/Window.h"
#include "win/Codepage.h"

using afximpl::Live;

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    // A missing control is a programming error, so it gets a different exception type from the
    // CUserException of refused input.
    if (!h) throw std::logic_error("data exchange with a missing control " + std::to_string(id));
    m_idLastControl = id;
    // Cleared for each control, so that Fail does not send an edit message to a control that
    // follows an edit box.
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Has to come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return h;
}

// Leaves by CUserException on each path. While saving it first moves the focus to the last control
// and, for an edit control, selects its whole text for retyping.
void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) throw CUserException();
    if (HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
        ::SetFocus(h);
        if (m_bEditLastControl) ::SendMessage(h, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

namespace {

CString textOf(HWND h) {
    HWND__* w = Live(h);
    return w ? w->text : CString();
}

void setText(HWND h, const CString& s) { ::SetWindowText(h, s); }

// The text "%.*g" gives for value with digits significant digits.
CString shortestOf(double value, int digits) {
    // to_chars writes no terminating null, so one byte is held back for it. With 6 digits, 1234567
    // becomes "1.23457e+06".
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, digits);
    *r.ptr = 0;
    return CString(text);
}

// Strips spaces and tabs at both ends. Blank input becomes an empty string, which both number
// parsers reject.
std::string trimmed(const CString& s) {
    std::string t = s.str();
    size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = t.find_last_not_of(" \t");
    return t.substr(b, e - b + 1);
}

bool parseLong(const CString& s, long& value) {
    std::string t = trimmed(s);
    if (t.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject good input.
    errno = 0;
    value = std::strtol(t.c_str(), &end, 10);
    // The whole text must be used up: "12a" and "1.5" fail because parsing stops early.
    return errno == 0 && *end == '\0';
}

// Decimal notation only: [sign] digits [. digits] [e [sign] digits], with a
// digit on one side of the point. The C library would also take "inf", "nan"
// and hexadecimal, which no user means as a number and no field can hold.
bool isDecimalNumber(const std::string& t) {
    // For "-.5e3" the scan takes the sign, finds one mantissa digit after the point and one
    // exponent digit, and ends at the end of the text. "." fails for lack of a mantissa digit,
    // "1e" for lack of an exponent digit, and "0x10" because the scan stops at the x.
    size_t i = 0;
    auto digits = [&]() {
        size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

bool parseDouble(const CString& s, double& value) {
    std::string t = trimmed(s);
    if (!isDecimalNumber(t)) return false;
    value = std::strtod(t.c_str(), nullptr);
    // Input such as "1e999" has valid notation but overflows to infinity, and is refused here.
    return std::isfinite(value);
}

// The promise not to return rests on Fail throwing on all its paths. Callers rely on it and use
// the parsed value without a return after the refusal.
[[noreturn]] void refuse(CDataExchange* pDX, const char* gbkMessage) {
    AfxMessageBox(gbkMessage, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The range is tested as long before the value is narrowed to Int, and the field is assigned after
// that test, so refused input leaves it unchanged. The format must fit Int.
template <class Int>
void exchangeInt(CDataExchange* pDX, int id, Int& value, long lo, long hi, const char* format) {
    HWND h = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        long v = 0;
        if (!parseLong(textOf(h), v) || v < lo || v > hi) refuse(pDX, GBK("请输入一个整数。"));
        value = static_cast<Int>(v);
    } else {
        CString s;
        s.Format(format, value);
        setText(h, s);
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    HWND h = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = textOf(h);
    else
        setText(h, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { exchangeInt(pDX, id, value, INT_MIN, INT_MAX, "%d"); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { exchangeInt(pDX, id, value, 0, static_cast<long>(UINT_MAX), "%u"); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { exchangeInt(pDX, id, value, LONG_MIN, LONG_MAX, "%ld"); }

void DDX_Text(CDataExchange* pDX, int id, double& value) {
    HWND h = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!parseDouble(textOf(h), v)) refuse(pDX, GBK("请输入一个数字。"));
        value = v;
    } else {
        // Fifteen digits hide binary rounding: 0.1 + 0.2 is shown as 0.3.
        setText(h, shortestOf(value, DBL_DIG));
    }
}

void DDX_Text(CDataExchange* pDX, int id, float& value) {
    HWND h = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // Compared as double before the cast, since "1e39" is a valid double but lies outside the
        // range of float.
        if (!parseDouble(textOf(h), v) || v > FLT_MAX || v < -FLT_MAX) refuse(pDX, GBK("请输入一个数字。"));
        value = static_cast<float>(v);
    } else {
        setText(h, shortestOf(static_cast<double>(value), FLT_DIG));
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
    HWND h = pDX->PrepareCtrl(id);
    HWND__* w = Live(h);
    if (pDX->m_bSaveAndValidate)
        index = w->curSel;
    else
        afximpl::ComboSetCurSel(w, index);
}

// Loading selects the first entry that begins with value, so "10" can select "100";
// DDX_CBStringExact avoids that. Without a match an editable box shows the value as plain text,
// and a drop-down list keeps its selection.
void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
    HWND h = pDX->PrepareCtrl(id);
    HWND__* w = Live(h);
    if (pDX->m_bSaveAndValidate) {
        value = w->text;
        return;
    }
    if (afximpl::ComboSelectString(w, -1, value) == CB_ERR && afximpl::ComboKind(w) != static_cast<int>(CBS_DROPDOWNLIST))
        w->text = value;
}

void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value) {
    HWND h = pDX->PrepareCtrl(id);
    HWND__* w = Live(h);
    if (pDX->m_bSaveAndValidate) {
        value = w->text;
        return;
    }
    int i = afximpl::ComboFind(w, -1, value, true);
    if (i != CB_ERR)
        afximpl::ComboSetCurSel(w, i);
    else if (afximpl::ComboKind(w) != static_cast<int>(CBS_DROPDOWNLIST))
        w->text = value;
}

// Loading can change the field too: a value of 7 is stored back as BST_UNCHECKED.
void DDX_Check(CDataExchange* pDX, int id, int& value) {
    HWND h = pDX->PrepareCtrl(id);
    HWND__* w = Live(h);
    if (pDX->m_bSaveAndValidate) {
        value = w->check;
        return;
    }
    // A box is unchecked, checked or indeterminate; any other value is taken as unchecked.
    if (value < BST_UNCHECKED || value > BST_INDETERMINATE) value = BST_UNCHECKED;
    w->check = value;
}

namespace {
bool isRadio(const HWND__* w) {
    // The kind is tested first because the same style bits have other meanings in other control
    // classes.
    if (w->kind != WndKind::Button) return false;
    DWORD t = w->style & BS_TYPEMASK;
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}
}  // namespace

// The radio buttons of the group that starts at first, in creation order.
std::vector<HWND__*> AfxRadioGroup(HWND__* first) {
    std::vector<HWND__*> group;
    HWND__* parent = Live(first->parent);
    if (!parent) return {first};
    auto& c = parent->children;
    auto it = std::find(c.begin(), c.end(), first);
    for (; it != c.end(); ++it) {
        HWND__* w = *it;
        // WS_GROUP on first opens this group; on a later control it opens the next one. Other
        // controls in between are passed over and take no index.
        if (w != first && (w->style & WS_GROUP)) break;
        if (isRadio(w)) group.push_back(w);
    }
    return group;
}

// The field holds the index within the group, or -1 when no button is checked, and id must name
// the group's first button. Loading -1 or an index past the end clears the whole group.
void DDX_Radio(CDataExchange* pDX, int id, int& value) {
    HWND h = pDX->PrepareCtrl(id);
    std::vector<HWND__*> group = AfxRadioGroup(Live(h));
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->check == BST_CHECKED) value = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->check = static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // Attaching happens once, in either direction; repeated exchanges stop here and leave the
    // recorded last control as it was.
    if (control.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(id);
    control.SubclassWindow(h);
}

namespace {
// Does nothing while loading, so a field may start outside its range. The format must suit type T.
template <class T>
void checkRange(CDataExchange* pDX, bool outside, const char* format, T lo, T hi) {
    if (!pDX->m_bSaveAndValidate || !outside) return;
    CString msg;
    msg.Format(format, lo, hi);
    refuse(pDX, msg);
}
}  // namespace

// Both bounds are allowed values: with 1 and 10, 10 passes and 11 is refused.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    checkRange(pDX, value < minVal || value > maxVal, GBK("请输入一个介于 %d 和 %d 之间的整数。"), minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    checkRange(pDX, value < minVal || value > maxVal, GBK("请输入一个介于 %u 和 %u 之间的整数。"), minVal, maxVal);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    checkRange(pDX, value < minVal || value > maxVal, GBK("请输入一个介于 %ld 和 %ld 之间的整数。"), minVal, maxVal);
}
// Bounds are shown with all the digits a double holds (15), so the message names the real bound.
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    checkRange(pDX, value < minVal || value > maxVal, GBK("请输入一个介于 %.15g 和 %.15g 之间的数。"), minVal, maxVal);
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
    checkRange(pDX, value < minVal || value > maxVal, GBK("请输入一个介于 %g 和 %g 之间的数。"),
               static_cast<double>(minVal), static_cast<double>(maxVal));
}
// A text of exactly maxChars, as counted by GetLength, passes.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars) {
    if (pDX->m_bSaveAndValidate && value.GetLength() > maxChars) {
        CString msg;
        msg.Format(GBK("请输入不超过 %d 个字符。"), maxChars);
        refuse(pDX, msg);
    }
}
