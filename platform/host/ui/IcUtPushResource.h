#pragma once
// The resource switch: while it lives, dialogs and menus are looked up in a
// module's resources first. Built without an argument it switches to the
// module whose code builds it (the header's inline constructor runs there).
#include "mfc/afx.h"

class IcUtPushResource {
public:
    IcUtPushResource() : IcUtPushResource(AfxThisModule()) {}
    explicit IcUtPushResource(HINSTANCE module) : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(module); }
    ~IcUtPushResource() { AfxSetResourceHandle(m_previous); }
    IcUtPushResource(const IcUtPushResource&) = delete;
    IcUtPushResource& operator=(const IcUtPushResource&) = delete;

private:
    HINSTANCE m_previous;
};
