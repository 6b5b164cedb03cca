#pragma once
// CDialog: a window made from a dialog template of the current resource
// modules. DoModal creates it, runs OnInitDialog, then reads the user's
// lines (win::GetUserIo()) until the dialog ends:
//
//   ~set ID TEXT       focus the control, type TEXT, leave it (Tab)
//   ~select ID TEXT    choose the list entry TEXT (exact, else the first
//   ~select ID #N      beginning with it, ignoring case) or entry N (from 0)
//   ~check ID 0|1      set a check box or radio button as a click would
//   ~click ID          push a button (1 OK, 2 Cancel) or click a radio button
//   ~tab ID N          select tab N (from 0)
//   ~rows ID N,M,...   select exactly these rows of a list (from 0)
//   ~wheel ID N        focus the control and turn the mouse wheel N clicks (forward > 0)
//   ~show              print the dialog, its controls, states and values
//   (empty line)       Enter: the default button of the focused control's dialog
//   *cancel*           Escape: Cancel
//
// plus the verbs other control libraries register (AfxRegisterScriptVerb).
// Controls are looked for among all the dialog's descendants, visible ones
// first. A line the dialog cannot use is answered with a note and the next
// line is read; the end of input cancels the dialog.
#include <string>

#include "mfc/CWnd.h"
#include "mfc/Resource.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // A modeless dialog; a child page when the template has WS_CHILD. A
    // dialog may be created without a parent and never shown.
    using CWnd::Create;
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    // Ends the modal loop with result; a modeless dialog is hidden.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    bool IsModalRunning() const { return m_running; }

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    // The module searched first for the template; null: the current resource module.
    HINSTANCE m_hDialogResource = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(CWnd* parent);
    void RunModalLoop();

    bool m_running = false;
    bool m_ended = false;
    INT_PTR m_nModalResult = -1;
};

// A registered script verb: runs "~verb ARGS" on the modal dialog; answers
// false with a note in error when the line cannot be used.
typedef bool (*AfxScriptVerb)(CDialog* dialog, const std::string& args, std::string& error);
void AfxRegisterScriptVerb(const char* verb, AfxScriptVerb handler);

// The control a script addresses in dialog: a decimal identifier (visible
// windows first), or "#N", the N-th (from 1) window of className in creation order.
CWnd* AfxFindScriptControl(CWnd* dialog, const std::string& address, const char* className = nullptr);

// The innermost dialog whose modal loop is running, or nullptr.
CDialog* AfxGetModalDialog();

// The text `~show` prints for a window and its descendants (UTF-8); a hidden
// child dialog (a page of another tab) is folded into its own line.
std::string AfxDescribeWindow(CWnd* window);
