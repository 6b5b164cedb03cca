#pragma once
// The host's dialog bases. A dialog that lets the user pick in the drawing
// hands control to the drawing editor with BeginEditorCommand: the dialog is
// hidden and the focus leaves it, and the host's prompts read the user's next
// lines; CompleteEditorCommand shows it again, gives the focus back and the
// dialog's loop goes on reading its own lines.
#include "mfc/afx.h"

class CIdUiBaseDialog : public CDialog {
    DECLARE_DYNAMIC(CIdUiBaseDialog)
public:
    CIdUiBaseDialog() = default;
    explicit CIdUiBaseDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr);

    // Hides the dialog for picking in the drawing; FALSE without a window
    // or when an editor command is already running.
    BOOL BeginEditorCommand();
    // Shows the dialog again (when restoreDialogs) and ends the editor command.
    void CompleteEditorCommand(BOOL restoreDialogs = TRUE);
    // Shows the dialog again and ends it as cancelled.
    void CancelEditorCommand();
    BOOL IsInEditorCommand() const { return m_inEditorCommand; }

private:
    bool m_inEditorCommand = false;
    HWND m_focusBefore = nullptr;
};

class CIcUiDialog : public CIdUiBaseDialog {
    DECLARE_DYNAMIC(CIcUiDialog)
public:
    CIcUiDialog() = default;
    explicit CIcUiDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr)
        : CIdUiBaseDialog(templateId, parent, resources) {}
};
