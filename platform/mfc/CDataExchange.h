#pragma once
// Data exchange between a window's fields and its controls. Saving
// (m_bSaveAndValidate) reads the controls; a value that does not parse or
// lies outside its bounds is refused with a message box, the focus goes to
// the control and the exchange fails (UpdateData answers FALSE).
#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CUserException {};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control's handle; a missing control is a program error (std::logic_error).
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus on the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
// The selected position (-1 for none).
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// Saving: the box's text; loading: selects the first entry beginning with
// value, and for an editable box shows value when none does.
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
// Loading selects the entry equal to value (ignoring case).
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// id is the first radio button of its group; value is the position of the
// checked button in the group, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// Attaches control to the dialog's control id the first time.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
