#pragma once
// What a user does to a control, along the path a user's input takes: the
// focus moves first (the control that had it is told it lost it), then the
// control changes and tells its parent. The script lines of dialogs and
// tests use these. Texts are GBK. Each answers false, with a note in error
// (UTF-8), when the control cannot take the action (disabled, hidden, wrong
// kind, no such entry).
#include <string>
#include <vector>

#include "mfc/CWnd.h"

class CSpinButtonCtrl;

namespace afxuser {

// Focus the control, replace its text as typed, then Tab to the next control.
bool Type(CWnd* control, const CString& text, std::string& error);
// Choose an entry of a combo box or list (exact text, else the first
// beginning with it, ignoring case).
bool SelectEntry(CWnd* control, const CString& text, std::string& error);
bool SelectEntryAt(CWnd* control, int index, std::string& error);
// A click on a button: push buttons notify, check boxes toggle, radio
// buttons become the checked one of their group.
bool Click(CWnd* control, std::string& error);
// Clicks a check box or radio button until it is checked or unchecked as
// asked (twice from a three-state box's indeterminate state to checked).
bool Check(CWnd* control, bool checked, std::string& error);
bool SelectTab(CWnd* tabControl, int index, std::string& error);
// Selects exactly these rows of a list control.
bool SelectRows(CWnd* listControl, const std::vector<int>& rows, std::string& error);
// An arrow of a spin button: up moves towards the upper bound of the range
// (a change of -1 in the default range, 100 down to 0), down away from it.
bool SpinClick(CSpinButtonCtrl* spin, bool up, std::string& error);
// The mouse wheel over a control: one message of 120 per click, positive forward.
bool Wheel(CWnd* control, int clicks, std::string& error);
// Enter: the default button of the dialog holding the focus.
bool PressEnter(CWnd* dialog, std::string& error);
// Tab from the focused control to the next one of its dialog.
void Tab(CWnd* dialog);

}  // namespace afxuser
