/*
 * Checks what a numeric edit or combo box holds and writes back either an accepted text or the
 * last valid one. CNumericWnd carries the rules and reads the control's window through a pointer
 * to its handle. m_strLastValid links the steps: gaining the focus fills it, a passed check
 * replaces it, and ShowLastValidText puts it in the window. The edit box also checks text set by
 * the program and steps its number by spin or wheel. Initialize has to run once the window exists,
 * or no spin is created and the present text goes unchecked.
 */
#include "sharekit/NumericControls.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const int kTextLimit = 260;
const int kSpinWidth = 15;
const UINT kSpinId = 0xFFFF;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a cut of a GBK text at end falls between the two bytes of a
// double-byte character.
bool EndsInsideDoubleByte(const CString& text, int end)
{
    // The walk starts at 0 because a trail byte can also lie in the lead range. For the bytes C4
    // E3 41, a cut at 1 is inside a character and a cut at 2 is not.
    int i = 0;
    while (i < end) {
        const unsigned char c = static_cast<unsigned char>(text.GetAt(i));
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 >= end)
                return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

// A whole text that is a decimal number, as data exchange writes one; one
// too large for a double reads as infinite, so it lies beyond either bound.
bool ParseGivenNumber(const CString& text, double& value)
{
    const char* s = text;
    if (!*s)
        return false;
    // Keeps out forms strtod would take, such as leading blanks, "inf" or hexadecimal. The end
    // test below then refuses leftovers, as in "1e" or "1.2.3".
    for (const char* p = s; *p; ++p)
        if (!IsDigit(*p) && !std::strchr("+-.eE", *p))
            return false;
    char* end = nullptr;
    value = std::strtod(s, &end);
    return end && *end == '\0' && end != s;
}

}  // namespace

// ---- CNumericWnd ---------------------------------------------------------------------------

void CNumericWnd::SetMaxMin(double first, double second)
{
    // The bounds are not put in order here, unlike in StoreRange, so the smaller must come first.
    m_dMin = first;
    m_dMax = second;
    m_bRangeCheck = (std::fabs(first) < 0.00001 && std::fabs(second) < 1e17) ? 0 : 1;
}

void CNumericWnd::SetPrecision(unsigned int precision, int fixedDecimals)
{
    if (precision == 0)
        precision = 1;
    // FormatFloat prints ten decimals, so a higher precision would have nothing more to cut from.
    if (precision > 10)
        precision = 10;
    m_nPrecision = precision;
    m_bFixedDecimals = fixedDecimals;
}

void CNumericWnd::SetAcceptBorder(int acceptBorder) { m_bAcceptBorder = acceptBorder; }

void CNumericWnd::StoreRange(CheckMode mode, int rangeCheck, double minimum, double maximum)
{
    m_nCheckMode = mode;
    m_bRangeCheck = rangeCheck;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    m_dMin = minimum;
    m_dMax = maximum;
}

// Also serves CheckFloat, which adds the point to the allowed characters. The first character must
// be a digit or a minus, so ".5" and "+5" fail.
int CNumericWnd::CheckInt(CString& text, LPCTSTR allowed)
{
    if (text.IsEmpty())
        return 0;
    const char first = text.GetAt(0);
    if (!IsDigit(first) && first != '-')
        return 0;
    if (text == "-")
        return 0;  // a sign alone is no number
    // The test for '\0' is needed because strchr also finds the terminator of the allowed set.
    for (int i = 1; i < text.GetLength(); ++i)
        if (!allowed || text.GetAt(i) == '\0' || !std::strchr(allowed, text.GetAt(i)))
            return 0;
    if (!m_bRangeCheck)
        return 1;
    double value = std::atof(text);
    // With borders accepted, a number out of range is moved, not refused, and the text always
    // gains ten decimals: "150" in 0..100 becomes "100.0000000000". Callers have to cut it back.
    if (m_bAcceptBorder) {
        if (value < m_dMin)
            value = m_dMin;
        if (value > m_dMax)
            value = m_dMax;
        text.Format("%.10f", value);
        return 1;
    }
    return (value > m_dMin && value < m_dMax) ? 1 : 0;
}

CString CNumericWnd::FormatFloat(double value) const
{
    CString text;
    text.Format("%.10f", value);
    const int point = text.Find('.');
    // Cuts instead of rounding: with precision 4, 2.71828 prints as "2.7182800000" and is returned
    // as "2.7182".
    if (point >= 0)
        text = text.Left(point + 1 + static_cast<int>(m_nPrecision));
    return text;
}

int CNumericWnd::CheckFloat(CString& text)
{
    // The user's text may hold one point; counted before the range check
    // rewrites it, so "1.2.3" is refused rather than read as 1.2.
    int points = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text.GetAt(i) == '.')
            ++points;
    if (points > 1)
        return 0;
    if (!CheckInt(text, "0123456789."))
        return 0;
    text = FormatFloat(std::atof(text));
    return 1;
}

int CNumericWnd::CheckString(CString& text)
{
    if (text.GetLength() < m_dMin)
        return 0;
    // The bounds count bytes here. A text that is too short is refused, one that is too long is
    // shortened and passes: with a maximum of 5, three double-byte characters (6 bytes) are cut to
    // 5, then to 4, leaving two whole characters.
    if (text.GetLength() > m_dMax) {
        int keep = static_cast<int>(m_dMax);
        if (keep < 0)
            keep = 0;
        if (EndsInsideDoubleByte(text, keep))
            --keep;  // never leave half a character behind
        text = text.Left(keep);
    }
    return 1;
}

CString CNumericWnd::ReadWindowText() const
{
    char buffer[kTextLimit + 1];
    ::GetWindowText(*m_pHwnd, buffer, kTextLimit + 1);
    return CString(buffer);
}

void CNumericWnd::OnSetfocus()
{
    if (!::IsWindow(*m_pHwnd))
        return;
    // Taken without a check, so a refused entry goes back to whatever the box showed when the user
    // entered it.
    m_strLastValid = ReadWindowText();
}

void CNumericWnd::ShowLastValidText()
{
    ::SetLastError(0);
    if (::SetWindowText(*m_pHwnd, m_strLastValid))
        return;
    // Only this error leads to selecting an entry. The last error is cleared before the call so
    // that an older code cannot be mistaken for it.
    if (::GetLastError() != ERROR_INVALID_COMBOBOX_MESSAGE)
        return;
    const HWND box = *m_pHwnd;
    const LPARAM text = reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strLastValid));
    // Tries the exact entry, then one beginning with the text, then the first entry. An empty list
    // keeps its state.
    LRESULT at = ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
    if (at == CB_ERR)
        at = ::SendMessage(box, CB_FINDSTRING, static_cast<WPARAM>(-1), text);
    if (at == CB_ERR && ::SendMessage(box, CB_GETCOUNT, 0, 0) > 0)
        at = 0;
    if (at != CB_ERR)
        ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void CNumericWnd::OnKillfocus()
{
    if (!::IsWindow(*m_pHwnd))
        return;
    CString text = ReadWindowText();
    switch (m_nCheckMode) {
        case CM_NONE:
            m_strLastValid = text;
            return;
        case CM_INT:
            if (CheckInt(text, "0123456789")) {
                // Drops the decimals CheckInt adds when it applies a range, so "100.0000000000" is
                // stored as "100".
                const int point = text.Find('.');
                if (point >= 0)
                    text = text.Left(point);
                m_strLastValid = text;
            }
            ShowLastValidText();
            return;
        case CM_FLOAT: {
            const int point = text.ReverseFind('.');
            // Counted before CheckFloat rewrites the text. "1.50" gives 2, so the checked "1.5000"
            // is shown as "1.50" again.
            const int typed = point < 0 ? 0 : text.GetLength() - point - 1;
            // A refused text leaves the last valid one exactly as it was; a
            // value moved onto a bound keeps the bound's decimals when the
            // typed count would round it back out of range.
            if (CheckFloat(text)) {
                m_strLastValid = text;
                if (!m_bFixedDecimals) {
                    CString shown;
                    shown.Format("%.*f", typed, std::atof(text));
                    const double value = std::atof(shown);
                    // With a range of 0 to 0.75, a typed "0.9" becomes "0.7500". One decimal would
                    // show 0.8, above the maximum, so "0.7500" stays.
                    if (!m_bRangeCheck || (value >= m_dMin && value <= m_dMax))
                        m_strLastValid = shown;
                }
            }
            ShowLastValidText();
            return;
        }
        case CM_STRING:
            if (!m_bRangeCheck)
                return;
            if (CheckString(text))
                m_strLastValid = text;
            ShowLastValidText();
            return;
    }
}

void CNumericWnd::CheckGivenText()
{
    // Writing the text back to an edit box sends WM_SETTEXT, which leads here again; m_bChecking
    // ends that loop.
    if (!::IsWindow(*m_pHwnd) || m_bChecking)
        return;
    m_bChecking = true;
    const CString text = ReadWindowText();
    double value = 0;
    const bool number = (m_nCheckMode == CM_INT || m_nCheckMode == CM_FLOAT) && m_bRangeCheck &&
                        ParseGivenNumber(text, value);
    // Texts that are no number, and controls without a range, follow the focus-loss rules. Given
    // numbers bypass them because those rules refuse forms such as "1e3".
    if (!number) {
        OnKillfocus();
    } else if (m_bAcceptBorder ? (value >= m_dMin && value <= m_dMax) : (value > m_dMin && value < m_dMax)) {
        m_strLastValid = text;  // inside the bounds: kept as given
    } else {
        // With borders excluded, m_strLastValid is left alone, so showing it below refuses the
        // given number.
        if (m_bAcceptBorder) {
            value = value < m_dMin ? m_dMin : m_dMax;
            if (m_nCheckMode == CM_INT) {
                m_strLastValid.Format("%.0f", std::trunc(value) + 0.0);
            } else {
                m_strLastValid = FormatFloat(value);
                if (!m_bFixedDecimals) {
                    // The precision is at least 1, so a point is present and stops the trimming of
                    // zeros: "100.0000" becomes "100." and then "100".
                    m_strLastValid.TrimRight('0');
                    m_strLastValid.TrimRight('.');
                }
            }
        }
        ShowLastValidText();
    }
    m_bChecking = false;
}

void CNumericWnd::OnTextGiven()
{
    if (::GetFocus() != *m_pHwnd)
        CheckGivenText();
}

// ---- CNumericEdit --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNumericEdit, CEdit)
    ON_CONTROL_REFLECT(EN_SETFOCUS, &CNumericEdit::OnSetfocusReflect)
    ON_CONTROL_REFLECT(EN_KILLFOCUS, &CNumericEdit::OnKillfocusReflect)
    ON_MESSAGE(WM_SETTEXT, &CNumericEdit::OnSetText)
    ON_WM_MOUSEWHEEL()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CNumericEdit::~CNumericEdit()
{
    // The spin is a child of the edit's parent, so it does not go away with the edit's own window.
    if (m_spin.GetSafeHwnd())
        m_spin.DestroyWindow();
}

void CNumericEdit::Initialize(CheckMode mode, int rangeCheck, double minimum, double maximum, int withSpin,
                              double stepUp, double stepDown)
{
    StoreRange(mode, rangeCheck, minimum, maximum);
    m_dStepUp = stepUp;
    m_dStepDown = stepDown;
    m_bSpin = (mode == CM_NONE || mode == CM_STRING) ? 0 : withSpin;
    CreateSpin();
    // The text the box already holds meets the new bounds.
    CheckGivenText();
}

void CNumericEdit::CreateSpin()
{
    // The test for an existing spin also keeps a second Initialize from narrowing the box again.
    if (!m_bSpin || m_spin.GetSafeHwnd() || !GetSafeHwnd())
        return;
    CWnd* parent = GetParent();
    CRect rect;
    GetWindowRect(&rect);
    // MoveWindow and Create expect coordinates of the parent's client area, while GetWindowRect
    // gives screen ones.
    if (parent)
        parent->ScreenToClient(&rect);
    MoveWindow(rect.left, rect.top, rect.Width() - kSpinWidth, rect.Height());
    const CRect spinRect(rect.right - kSpinWidth, rect.top, rect.right, rect.bottom);
    m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS, spinRect, parent, kSpinId);
    m_spin.SetRelative(this);
    m_spin.SetBuddy(this);
    if (!IsWindowEnabled())
        m_spin.EnableWindow(FALSE);
}

void CNumericEdit::OnDeltapos(BOOL up)
{
    // Settles any half-typed text first, so the step starts from a checked number.
    OnKillfocus();
    if (!GetSafeHwnd())
        return;
    const double last = std::atof(m_strLastValid);
    double value = last + (up ? m_dStepUp : m_dStepDown);
    if (m_bRangeCheck) {
        // Accepted borders stop the step at the bound: 95 plus 10 with a maximum of 100 gives 100.
        // Excluded borders cancel it: 99 plus 1 stays 99.
        if (m_bAcceptBorder) {
            if (value < m_dMin)
                value = m_dMin;
            if (value > m_dMax)
                value = m_dMax;
        } else if (value <= m_dMin || value >= m_dMax) {
            value = last;
        }
    }
    // Truncated as a double: an accepted integer may lie beyond the int range
    // (adding 0.0 turns a truncated -0 into 0).
    if (m_nCheckMode == CM_INT)
        m_strLastValid.Format("%.0f", std::trunc(value) + 0.0);
    else if (m_nCheckMode == CM_FLOAT)
        m_strLastValid = FormatFloat(value);
    ShowLastValidText();
    SetSel(0, -1);
}

LRESULT CNumericEdit::OnSetText(WPARAM, LPARAM)
{
    // The default handling must store the text first, because the check reads it back from the
    // window.
    const LRESULT stored = Default();
    OnTextGiven();
    return stored;
}

BOOL CNumericEdit::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_nCheckMode != CM_NONE && m_nCheckMode != CM_STRING)
        OnDeltapos(delta > 0);
    return CEdit::OnMouseWheel(flags, delta, point);
}

void CNumericEdit::OnEnable(BOOL enable)
{
    // As a sibling window, the spin does not follow the edit's enabled state by itself.
    if (m_spin.GetSafeHwnd())
        m_spin.EnableWindow(enable);
    CEdit::OnEnable(enable);
}

BOOL CNumericEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CEdit::OnChildNotify(message, wParam, lParam, result);
    return FALSE;  // the parent sees the notification too
}

// ---- CNumericCombo -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNumericCombo, CComboBox)
    ON_CONTROL_REFLECT(CBN_SETFOCUS, &CNumericCombo::OnSetfocusReflect)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CNumericCombo::OnKillfocusReflect)
END_MESSAGE_MAP()

void CNumericCombo::Initialize(CheckMode mode, int rangeCheck, double minimum, double maximum, int, double,
                               double)
{
    StoreRange(mode, rangeCheck, minimum, maximum);
    // Each Initialize resets this, so SetAcceptBorder has to be called afterwards to allow the
    // bounds. The text already in the box is not checked here.
    m_bAcceptBorder = 0;
}

BOOL CNumericCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CComboBox::OnChildNotify(message, wParam, lParam, result);
    // FALSE lets the parent handle the notification as well, after the reflected handlers have
    // run.
    return FALSE;
}

// ---- CEditSpin -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditSpin, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CEditSpin::OnDeltapos)
END_MESSAGE_MAP()

void CEditSpin::OnDeltapos(NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* updown = reinterpret_cast<const NMUPDOWN*>(header);
    if (m_pEdit && m_pEdit->GetSafeHwnd()) {
        m_pEdit->SetFocus();
        m_pEdit->SetSel(0, -1);
        // CreateSpin sets no range, and an up-down control left at its default counts down on the
        // up arrow, so a negative delta means up. The result of 1 then keeps the control's own
        // position from moving.
        m_pEdit->OnDeltapos(updown->iDelta <= 0);
    }
    *result = 1;
}
