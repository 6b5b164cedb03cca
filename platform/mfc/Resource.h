#pragma once
// Dialog templates and menus as resources of a module. A module registers its
// resources under its own instance handle (its loader handle); dialogs and
// menus are looked up in the current resource module first, then in every
// module of the resource chain, then in any module that registered them.
//
// Texts are written in UTF-8, as in the sources, and held as GBK.
#include <string>
#include <vector>

#include "mfc/AfxTypes.h"
#include "mfc/CString.h"
#include "win/Module.h"

// One control of a dialog template. kind is the resource statement:
// LTEXT, RTEXT, CTEXT, GROUPBOX, EDITTEXT, COMBOBOX, PUSHBUTTON,
// DEFPUSHBUTTON, CHECKBOX (automatic), RADIOBUTTON (automatic), LISTCTRL,
// TABCTRL, SPIN, or a window class name. style adds to the kind's own
// styles; notStyle removes styles (WS_VISIBLE for a hidden control).
// entries are the initial entries of a combo box.
struct CDialogItemResource {
    const char* kind;
    const char* caption;
    int id;
    int x, y, cx, cy;  // dialog units
    DWORD style = 0;
    DWORD notStyle = 0;
    std::vector<std::string> entries = {};
};

struct CDialogResource {
    UINT id;
    const char* caption;
    int x, y, cx, cy;  // dialog units
    DWORD style;       // WS_POPUP | WS_CAPTION ... for a dialog, WS_CHILD for a page
    const char* fontName;
    int fontSize;
    std::vector<CDialogItemResource> items;
};

// A menu item; an item with a popup list is a submenu; a null text is a separator.
struct CMenuItemResource {
    const char* text;
    UINT id;
    UINT flags = 0;  // MF_GRAYED ...
    std::vector<CMenuItemResource> popup = {};
};

struct CMenuResource {
    UINT id;
    const char* name;  // may be null
    std::vector<CMenuItemResource> items;
};

namespace afx_detail {
// An address inside the module that includes this header.
static inline const void* moduleMarker() {
    static const char marker = 0;
    return &marker;
}
}  // namespace afx_detail

// The instance handle of the module whose code calls this: the handle its
// resources are registered under and the resource switch makes current.
static inline HINSTANCE AfxThisModule() { return GetModuleHandleFromAddress(afx_detail::moduleMarker()); }

BOOL AfxRegisterDialogResource(HINSTANCE module, const CDialogResource& dialog);
BOOL AfxRegisterMenuResource(HINSTANCE module, const CMenuResource& menu);
// Forgets every resource of module (at its unload).
void AfxUnregisterResources(HINSTANCE module);

// The dialog template with the identifier (or name), GBK texts; nullptr when none.
const CDialogResource* AfxFindDialogResource(LPCTSTR nameOrId);
const CMenuResource* AfxFindMenuResource(LPCTSTR nameOrId);

// The current resource module and the program's instance.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();

// Extension modules: initialisation remembers the module, a CDynLinkLibrary
// puts its resources on the chain searched after the current module.
struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    HMODULE m_hModule;
    HMODULE m_hResource;
};
