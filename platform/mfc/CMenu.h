#pragma once
// Menus from module resources and popup menus. Tracking a popup writes it
// to the transcript and reads the user's answer: `~menu CMD` (the command
// identifier or the item's text, "&" optional) chooses an enabled item, whose
// command goes to the owner window; a disabled or unknown item is refused and
// the next line read; Enter (an empty line) and Escape ("*cancel*") close the
// menu without a command and are used up by it, as keys pressed in an open
// menu are; any other line closes the menu without a command and is left for
// the dialog. An empty popup shows and closes at once.
#include <memory>
#include <string>
#include <vector>

#include "mfc/CWnd.h"

#define MF_STRING 0x0000u
#define MF_ENABLED 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_UNCHECKED 0x0000u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MF_SEPARATOR 0x0800u
#define MF_BYCOMMAND 0x0000u
#define MF_BYPOSITION 0x0400u
#define TPM_LEFTALIGN 0x0000u
#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_RETURNCMD 0x0100u
#define TPM_NONOTIFY 0x0080u

struct AfxMenuNode;
typedef AfxMenuNode* HMENU;

class CMenu : public CObject {
public:
    CMenu();
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }

    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCTSTR nameOrId);
    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    // A submenu; the object belongs to this menu.
    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    // The previous state (MF_GRAYED, MF_DISABLED), or (UINT)-1 when no such item.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // Shows the popup at (x, y) in screen coordinates for owner. With
    // TPM_RETURNCMD answers the chosen command and sends nothing; otherwise
    // sends WM_COMMAND to owner and answers TRUE when an item was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

    static CMenu* FromHandle(HMENU menu);

private:
    bool m_owns = false;
};
