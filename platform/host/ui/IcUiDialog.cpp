/*
 * Hides a dialog while the user works in the drawing and brings it back; m_inEditorCommand makes a
 * nested begin or a stray completion do nothing.
 */
#include "host/ui/IcUiDialog.h"

#include "mfc/impl/Window.h"

IMPLEMENT_DYNAMIC(CIdUiBaseDialog, CDialog)
IMPLEMENT_DYNAMIC(CIcUiDialog, CIdUiBaseDialog)

CIdUiBaseDialog::CIdUiBaseDialog(UINT templateId, CWnd* parent, HINSTANCE resources) : CDialog(templateId, parent) {
    m_hDialogResource = resources;
}

BOOL CIdUiBaseDialog::BeginEditorCommand() {
    if (!::IsWindow(m_hWnd) || m_inEditorCommand) return FALSE;
    m_inEditorCommand = true;
    // The focus leaves the dialog, so its controls check their texts.
    HWND focus = ::GetFocus();
    m_focusBefore = nullptr;
    // Climbs from the focused window through its parents, so the focus is remembered only when it
    // lies in this dialog.
    for (HWND w = focus; w; w = ::GetParent(w))
        if (w == m_hWnd) m_focusBefore = focus;
    if (m_focusBefore) ::SetFocus(nullptr);
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CIdUiBaseDialog::CompleteEditorCommand(BOOL restoreDialogs) {
    if (!m_inEditorCommand) return;
    // Cleared before the window check, so the flag resets even when the window is gone.
    m_inEditorCommand = false;
    if (!::IsWindow(m_hWnd) || !restoreDialogs) return;
    ShowWindow(SW_SHOW);
    if (m_focusBefore && ::IsWindow(m_focusBefore) && ::IsWindowEnabled(m_focusBefore)) ::SetFocus(m_focusBefore);
    m_focusBefore = nullptr;
}

void CIdUiBaseDialog::CancelEditorCommand() {
    CompleteEditorCommand(TRUE);
    if (::IsWindow(m_hWnd)) EndDialog(IDCANCEL);
}
