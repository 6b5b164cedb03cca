/*
 * Holds the dialog and menu templates that modules register and finds them again by module order.
 * Registering copies a template, converts its texts from UTF-8 to GBK and replaces the same
 * module's earlier one with that id. Lookups go through search, which follows the current resource
 * handle and then the chain that CDynLinkLibrary objects extend and shorten. The pointers returned
 * point into the stored copies, so they last until that resource is replaced or its module
 * unregistered.
 */
#include "mfc/Resource.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <list>
#include <memory>

#include "win/Codepage.h"
#include "win/Module.h"

namespace {

// A registered resource with its texts converted to GBK; the pool keeps the
// converted texts at stable addresses.
struct StoredDialog {
    HINSTANCE module;
    CDialogResource res;
    // A deque, because push_back leaves existing strings where they are; in a vector, growth would
    // move short strings and break the c_str() pointers held in res.
    std::deque<std::string> pool;
};
struct StoredMenu {
    HINSTANCE module;
    CMenuResource res;
    std::deque<std::string> pool;
};

std::list<std::unique_ptr<StoredDialog>>& dialogs() {
    static std::list<std::unique_ptr<StoredDialog>> list;
    return list;
}
std::list<std::unique_ptr<StoredMenu>>& menus() {
    static std::list<std::unique_ptr<StoredMenu>> list;
    return list;
}
std::vector<HMODULE>& chain() {
    static std::vector<HMODULE> v;
    return v;
}
HINSTANCE g_resource = nullptr;
bool g_resourceSet = false;

// Null stays null, which matters for menus: an item with null text is later built as a separator.
const char* gbk(std::deque<std::string>& pool, const char* utf8) {
    if (!utf8) return nullptr;
    pool.push_back(Utf8ToGbk(utf8));
    return pool.back().c_str();
}

void convertItems(std::deque<std::string>& pool, std::vector<CMenuItemResource>& items) {
    for (CMenuItemResource& item : items) {
        item.text = gbk(pool, item.text);
        convertItems(pool, item.popup);
    }
}

// The numeric identifier of a MAKEINTRESOURCE value or a "#123" / "123" name; -1 for a plain name.
long idOf(LPCTSTR nameOrId) {
    if (IS_INTRESOURCE(nameOrId)) return static_cast<long>(reinterpret_cast<DWORD_PTR>(nameOrId));
    const char* s = nameOrId[0] == '#' ? nameOrId + 1 : nameOrId;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // The test end != s rejects "" and "#", which would otherwise pass as id 0. "12ab" stops
    // before its end and counts as a plain name.
    return (end != s && *end == '\0') ? v : -1;
}

// Modules in search order: the current one, the chain, then the rest.
template <class Stored, class Match>
const Stored* search(const std::list<std::unique_ptr<Stored>>& list, Match match) {
    // With A and then B added to the chain, the order is current module, B, A. Modules are the
    // outer loop, so a match in an earlier module wins even if it was registered later.
    std::vector<HINSTANCE> order;
    order.push_back(AfxGetResourceHandle());
    for (auto it = chain().rbegin(); it != chain().rend(); ++it) order.push_back(*it);
    for (HINSTANCE m : order)
        for (const auto& s : list)
            if (s->module == m && match(s->res)) return s.get();
    // Modules outside the order come last, in order of registration.
    for (const auto& s : list)
        if (match(s->res)) return s.get();
    return nullptr;
}

}  // namespace

BOOL AfxRegisterDialogResource(HINSTANCE module, const CDialogResource& dialog) {
    auto stored = std::make_unique<StoredDialog>();
    stored->module = module;
    // The copy still points at the caller's UTF-8 texts until the lines below replace those
    // pointers with pooled ones.
    stored->res = dialog;
    stored->res.caption = gbk(stored->pool, dialog.caption);
    stored->res.fontName = gbk(stored->pool, dialog.fontName);
    for (CDialogItemResource& item : stored->res.items) {
        // Unlike the dialog's own caption, a null item caption or kind becomes an empty string, so
        // readers of these fields need no null check.
        item.caption = gbk(stored->pool, item.caption ? item.caption : "");
        item.kind = gbk(stored->pool, item.kind ? item.kind : "");
        for (std::string& e : item.entries) e = Utf8ToGbk(e);
    }
    auto& list = dialogs();
    // Removing the old entry frees it, so pointers to it from an earlier lookup end here.
    list.remove_if([&](const std::unique_ptr<StoredDialog>& s) { return s->module == module && s->res.id == dialog.id; });
    list.push_back(std::move(stored));
    return TRUE;
}

BOOL AfxRegisterMenuResource(HINSTANCE module, const CMenuResource& menu) {
    auto stored = std::make_unique<StoredMenu>();
    stored->module = module;
    stored->res = menu;
    stored->res.name = gbk(stored->pool, menu.name);
    convertItems(stored->pool, stored->res.items);
    auto& list = menus();
    list.remove_if([&](const std::unique_ptr<StoredMenu>& s) { return s->module == module && s->res.id == menu.id; });
    list.push_back(std::move(stored));
    return TRUE;
}

// Leaves the chain alone; that is the work of AfxTermExtensionModule and the CDynLinkLibrary
// destructor. Menus already loaded are unaffected, as they hold their own copy.
void AfxUnregisterResources(HINSTANCE module) {
    dialogs().remove_if([&](const std::unique_ptr<StoredDialog>& s) { return s->module == module; });
    menus().remove_if([&](const std::unique_ptr<StoredMenu>& s) { return s->module == module; });
}

const CDialogResource* AfxFindDialogResource(LPCTSTR nameOrId) {
    if (!nameOrId) return nullptr;
    long id = idOf(nameOrId);
    // Dialogs are matched by number alone; names are not compared.
    const StoredDialog* s = search(dialogs(), [&](const CDialogResource& r) { return static_cast<long>(r.id) == id; });
    return s ? &s->res : nullptr;
}

const CMenuResource* AfxFindMenuResource(LPCTSTR nameOrId) {
    if (!nameOrId) return nullptr;
    long id = idOf(nameOrId);
    // A MAKEINTRESOURCE value is a number in a pointer's place and must not be read as a string. A
    // string such as "123" is tried both as an id and as a name.
    const bool byName = !IS_INTRESOURCE(nameOrId);
    const StoredMenu* s = search(menus(), [&](const CMenuResource& r) {
        if (static_cast<long>(r.id) == id) return true;
        return byName && r.name && CString(r.name).CompareNoCase(nameOrId) == 0;
    });
    return s ? &s->res : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandle(nullptr); }
// The separate flag lets a null handle that was set explicitly be told from none set at all.
HINSTANCE AfxGetResourceHandle() { return g_resourceSet ? g_resource : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE module) {
    g_resource = module;
    g_resourceSet = true;
}

// Fills in the state only; the module joins the search order when a CDynLinkLibrary is made from
// it, so this has to run first.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
    if (!module) return FALSE;
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
    auto& c = chain();
    // Drops every entry for the module, however many CDynLinkLibrary objects added one.
    c.erase(std::remove(c.begin(), c.end(), state.hResource), c.end());
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_hModule(state.hModule), m_hResource(state.hResource) {
    chain().push_back(m_hResource);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    auto& c = chain();
    auto it = std::find(c.begin(), c.end(), m_hResource);
    // Removes a single entry, so another CDynLinkLibrary for the same module keeps its place.
    // There may be none left if AfxTermExtensionModule ran before.
    if (it != c.end()) c.erase(it);
}
