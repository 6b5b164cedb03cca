#pragma once
// Edit boxes and combo boxes that accept only valid numbers (or texts of a
// bounded length). A control checks its text when it loses the focus and
// puts back the last valid text when the new one fails; nothing is shown.
#include "mfc/afx.h"

enum CheckMode {
    CM_NONE = 0,    // any text is accepted as it stands
    CM_INT = 1,     // integer
    CM_FLOAT = 2,   // real number
    CM_STRING = 3,  // text length
};

// The checking shared by the numeric controls; works on the text of the
// owning control's window.
class CNumericWnd {
public:
    explicit CNumericWnd(HWND* ownerHwnd) : m_pHwnd(ownerHwnd) {}
    virtual ~CNumericWnd() = default;

    // Stores first as the minimum and second as the maximum; range checking
    // is on unless the bounds are the unset pair (0, anything below 1e17).
    void SetMaxMin(double first, double second);
    // 0 becomes 1, above 10 becomes 10.
    void SetPrecision(unsigned int precision, int fixedDecimals);
    void SetAcceptBorder(int acceptBorder);

    // Each answers 1 when the text passes and may rewrite it.
    int CheckInt(CString& text, LPCTSTR allowed);
    int CheckFloat(CString& text);
    int CheckString(CString& text);

    void OnSetfocus();
    void OnKillfocus();
    // A text given to the control (at initialisation, by data exchange, by
    // the program while the user is not in the box) is checked at once: a
    // number outside the bounds is moved onto the nearer one, or refused
    // for the last valid text; a text the user types is checked when the
    // focus leaves.
    void CheckGivenText();

    CheckMode GetCheckMode() const { return m_nCheckMode; }
    double GetMax() const { return m_dMax; }
    double GetMin() const { return m_dMin; }
    int GetRangeCheck() const { return m_bRangeCheck; }
    int GetAcceptBorder() const { return m_bAcceptBorder; }
    unsigned int GetPrecision() const { return m_nPrecision; }
    int GetFixedDecimals() const { return m_bFixedDecimals; }
    const CString& GetLastValidText() const { return m_strLastValid; }

protected:
    // The window's text as the focus handlers read it (up to 260 characters).
    CString ReadWindowText() const;
    // Sets the window's text; a drop-down list, which takes no text, selects
    // the entry of that text instead.
    void ShowLastValidText();
    // Formats value with ten decimals and cuts it after the precision's decimals.
    CString FormatFloat(double value) const;
    void StoreRange(CheckMode mode, int rangeCheck, double minimum, double maximum);
    // A text set while the user is not in the box is a given one.
    void OnTextGiven();

    HWND* m_pHwnd;
    CheckMode m_nCheckMode = CM_NONE;
    double m_dMax = 0;
    double m_dMin = 0;
    int m_bRangeCheck = 0;
    int m_bAcceptBorder = 1;
    unsigned int m_nPrecision = 4;
    int m_bFixedDecimals = 0;
    CString m_strLastValid;
    bool m_bChecking = false;  // the check rewrites the text: no second check then
};

class CNumericEdit;

// The spin button of a CNumericEdit.
class CEditSpin : public CSpinButtonCtrl {
public:
    void SetRelative(CNumericEdit* edit) { m_pEdit = edit; }
    CNumericEdit* GetRelative() const { return m_pEdit; }

protected:
    afx_msg void OnDeltapos(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CNumericEdit* m_pEdit = nullptr;
};

class CNumericEdit : public CEdit, public CNumericWnd {
public:
    CNumericEdit() : CNumericWnd(&m_hWnd) {}
    ~CNumericEdit() override;

    virtual void Initialize(CheckMode mode, int rangeCheck, double minimum, double maximum, int withSpin = 0,
                            double stepUp = 1.0, double stepDown = -1.0);

    // One step of the spin or the wheel: up adds the step up, else the step down.
    void OnDeltapos(BOOL up);

    CEditSpin& GetSpin() { return m_spin; }
    int HasSpin() const { return m_bSpin; }
    double GetStepUp() const { return m_dStepUp; }
    double GetStepDown() const { return m_dStepDown; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    afx_msg void OnSetfocusReflect() { CNumericWnd::OnSetfocus(); }
    afx_msg void OnKillfocusReflect() { CNumericWnd::OnKillfocus(); }
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnEnable(BOOL enable);
    DECLARE_MESSAGE_MAP()

private:
    // The spin 15 pixels wide in the space the edit box gives up.
    void CreateSpin();

    CEditSpin m_spin;
    int m_bSpin = 0;
    double m_dStepUp = 1.0;
    double m_dStepDown = -1.0;
};

class CNumericCombo : public CComboBox, public CNumericWnd {
public:
    CNumericCombo() : CNumericWnd(&m_hWnd) {}

    // Stores mode, range flag and bounds and refuses values on the bounds;
    // the spin arguments are not used.
    virtual void Initialize(CheckMode mode, int rangeCheck, double minimum, double maximum, int withSpin = 0,
                            double stepUp = 1.0, double stepDown = -1.0);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    afx_msg void OnSetfocusReflect() { CNumericWnd::OnSetfocus(); }
    afx_msg void OnKillfocusReflect() { CNumericWnd::OnKillfocus(); }
    DECLARE_MESSAGE_MAP()
};
