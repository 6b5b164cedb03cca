/*
 * Keeps menus as trees of AfxMenuNode in memory and runs popup menus by reading the user's lines
 * instead of drawing them. A CMenu gets its tree from a registered resource or builds it with
 * AppendMenu, and a shared map leads from each handle back to its CMenu. The state calls all look
 * items up through find. TrackPopupMenu lists the items, reads lines until one is chosen or the
 * menu closes, and meanwhile publishes the menu through g_openMenu for AfxOpenPopupMenuItems.
 */
#include <cstdlib>
#include <map>

#include "mfc/CMenu.h"
#include "mfc/DialogDescription.h"
#include "mfc/Resource.h"
#include "mfc/ScriptInput.h"
#include "win/Codepage.h"

struct AfxMenuNode {
    struct Item {
        CString text;
        UINT id = 0;
        UINT flags = 0;
        std::unique_ptr<AfxMenuNode> popup;
        // Made on demand by GetSubMenu. Declared after popup so that it is destroyed first, while
        // the node it points to still exists.
        std::unique_ptr<CMenu> popupObject;
    };
    std::vector<Item> items;
};

namespace {

// Copies a resource into a fresh tree, so changes to a loaded menu never reach the resource. An
// entry with null text becomes a separator. Nested popups are not entered in wrappers() here.
std::unique_ptr<AfxMenuNode> build(const std::vector<CMenuItemResource>& items) {
    auto node = std::make_unique<AfxMenuNode>();
    for (const CMenuItemResource& r : items) {
        AfxMenuNode::Item item;
        item.text = r.text ? r.text : "";
        item.id = r.id;
        item.flags = r.flags | (r.text ? 0u : MF_SEPARATOR);
        if (!r.popup.empty()) {
            item.flags |= MF_POPUP;
            item.popup = build(r.popup);
        }
        node->items.push_back(std::move(item));
    }
    return node;
}

// By position only this level is searched, counting from 0. By command the search goes depth first
// into submenus, and separators and popup entries never match. A null node gives null, so callers
// need not check m_hMenu. The result points into the items vector and does not survive an
// AppendMenu to that menu.
AfxMenuNode::Item* find(AfxMenuNode* node, UINT item, UINT flags) {
    if (!node) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= node->items.size()) return nullptr;
        return &node->items[item];
    }
    for (AfxMenuNode::Item& i : node->items) {
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) return &i;
        if (i.popup)
            if (AfxMenuNode::Item* sub = find(i.popup.get(), item, flags)) return sub;
    }
    return nullptr;
}

std::map<HMENU, CMenu*>& wrappers() {
    static std::map<HMENU, CMenu*> m;
    return m;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Working on single bytes is fine for GBK text, as '&' (0x26) cannot be the second byte of a
// double-byte character.
CString withoutAmpersand(const CString& s) {
    CString t = s;
    t.Remove('&');
    return t;
}

}  // namespace

CMenu::CMenu() = default;
CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCE(id)); }

BOOL CMenu::LoadMenu(LPCTSTR nameOrId) {
    if (m_hMenu) return FALSE;
    const CMenuResource* res = AfxFindMenuResource(nameOrId);
    if (!res) return FALSE;
    m_hMenu = build(res->items).release();
    m_owns = true;
    wrappers()[m_hMenu] = this;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu) return FALSE;
    m_hMenu = new AfxMenuNode;
    m_owns = true;
    wrappers()[m_hMenu] = this;
    return TRUE;
}

// The map entry goes first, so FromHandle cannot find a deleted tree. A tree that a parent menu
// has taken over is only let go, not deleted.
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    wrappers().erase(m_hMenu);
    if (m_owns) delete m_hMenu;
    m_hMenu = nullptr;
    m_owns = false;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    if (!m_hMenu) return FALSE;
    AfxMenuNode::Item item;
    item.flags = flags;
    item.text = text ? text : "";
    if (flags & MF_POPUP) {
        CMenu* sub = CMenu::FromHandle(reinterpret_cast<HMENU>(idOrPopup));
        // Only a wrapper that still owns its tree may give it away. This refuses a popup already
        // appended elsewhere, which would otherwise be deleted twice.
        if (!sub || !sub->m_owns) return FALSE;
        item.popup.reset(sub->m_hMenu);  // the submenu now belongs to this menu
        sub->m_owns = false;
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    m_hMenu->items.push_back(std::move(item));
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (!m_hMenu || position < 0 || position >= static_cast<int>(m_hMenu->items.size())) return nullptr;
    AfxMenuNode::Item& item = m_hMenu->items[static_cast<size_t>(position)];
    if (!item.popup) return nullptr;
    // The wrapper is made once and kept in the item, so repeated calls return the same pointer. It
    // belongs to the menu; callers must not delete it.
    if (!item.popupObject) {
        item.popupObject = std::make_unique<CMenu>();
        item.popupObject->m_hMenu = item.popup.get();
        wrappers()[item.popup.get()] = item.popupObject.get();
    }
    return item.popupObject.get();
}

int CMenu::GetMenuItemCount() const { return m_hMenu ? static_cast<int>(m_hMenu->items.size()) : -1; }

UINT CMenu::GetMenuItemID(int position) const {
    if (!m_hMenu || position < 0 || position >= static_cast<int>(m_hMenu->items.size())) return 0;
    const AfxMenuNode::Item& item = m_hMenu->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
    return item.flags & MF_SEPARATOR ? 0 : item.id;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    AfxMenuNode::Item* i = find(m_hMenu, item, flags);
    if (!i) return static_cast<UINT>(-1);
    UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    // Only the two enable bits change: MF_ENABLED is 0 and clears both, and MF_BYPOSITION in flags
    // is masked away. An item with MF_CHECKED | MF_GRAYED that is enabled returns MF_GRAYED and
    // keeps MF_CHECKED.
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    AfxMenuNode::Item* i = find(m_hMenu, item, flags);
    if (!i) return static_cast<UINT>(-1);
    UINT old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    AfxMenuNode::Item* i = find(m_hMenu, item, flags);
    return i ? i->flags : static_cast<UINT>(-1);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    AfxMenuNode::Item* i = find(m_hMenu, item, flags);
    // A missing item empties text and returns 0, the same result as for an item without text.
    text = i ? i->text : CString();
    return text.GetLength();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    auto it = wrappers().find(menu);
    return it == wrappers().end() ? nullptr : it->second;
}

namespace {
// The popup menu whose loop is reading the user's lines, for front ends.
const AfxMenuNode* g_openMenu = nullptr;
}  // namespace

std::vector<AfxMenuItemInfo> AfxOpenPopupMenuItems() {
    std::vector<AfxMenuItemInfo> items;
    if (!g_openMenu) return items;
    for (const AfxMenuNode::Item& i : g_openMenu->items) {
        // The same entries are skipped as in the "~menu" matching below, so the list holds what
        // such a line can name, disabled items included.
        if (i.flags & (MF_SEPARATOR | MF_POPUP)) continue;
        items.push_back({i.id, GbkToUtf8(i.text.str()), !(i.flags & (MF_GRAYED | MF_DISABLED))});
    }
    return items;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    if (!m_hMenu) return FALSE;
    std::string listing = "[menu at " + std::to_string(x) + "," + std::to_string(y) + "]";
    int offered = 0;
    for (const AfxMenuNode::Item& i : m_hMenu->items) {
        if (i.flags & MF_SEPARATOR) continue;
        ++offered;
        listing += "\n  " + std::to_string(i.id) + " " + GbkToUtf8(i.text.str());
        if (i.flags & (MF_GRAYED | MF_DISABLED)) listing += " (disabled)";
    }
    if (offered == 0) listing += " empty";
    AfxWriteNote(listing);
    if (offered == 0) return FALSE;

    UINT chosen = 0;
    std::string line;
    // Restores the previous menu on every way out, so a popup opened while this one is running
    // hands g_openMenu back when it ends.
    struct OpenMenu {
        explicit OpenMenu(const AfxMenuNode* m) : outer(g_openMenu) { g_openMenu = m; }
        ~OpenMenu() { g_openMenu = outer; }
        const AfxMenuNode* outer;
    } open(m_hMenu);
    while (AfxReadUserLine(line)) {
        std::string t = trim(line);
        // Enter and Escape are keys the open menu takes: they close it and go no further.
        if (t.empty() || t == "*cancel*") break;
        if (AfxRunLookingLine(t)) continue;  // looking at the dialog leaves the menu open
        // The check after the fifth character keeps a longer word such as "~menus" from being
        // taken as "~menu".
        if (t.compare(0, 5, "~menu") != 0 || (t.size() > 5 && t[5] != ' ' && t[5] != '\t')) {
            AfxUnreadUserLine(line);  // a click elsewhere closes the menu
            break;
        }
        std::string arg = trim(t.substr(5));
        AfxMenuNode::Item* item = nullptr;
        char* end = nullptr;
        long id = std::strtol(arg.c_str(), &end, 10);
        const CString text(Utf8ToGbk(arg));
        for (AfxMenuNode::Item& i : m_hMenu->items) {
            if (i.flags & (MF_SEPARATOR | MF_POPUP)) continue;
            // The whole argument must be a number to count as an id: "101" does, "101 Open" is
            // tried as text only. The first match in menu order wins.
            bool byId = !arg.empty() && *end == '\0' && static_cast<long>(i.id) == id;
            bool byText = !arg.empty() && (i.text == text || withoutAmpersand(i.text) == withoutAmpersand(text));
            if (byId || byText) {
                item = &i;
                break;
            }
        }
        if (!item) {
            AfxWriteNote("[menu] no item " + arg);
            continue;
        }
        if (item->flags & (MF_GRAYED | MF_DISABLED)) {
            AfxWriteNote("[menu] " + GbkToUtf8(item->text.str()) + " is disabled");
            continue;
        }
        chosen = item->id;
        break;
    }
    // Still 0 when the loop ended without a choice: an empty line, "*cancel*", a line meant for
    // something else, or no more input.
    if (!chosen) {
        AfxWriteNote("[menu closed]");
        return FALSE;
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}
