#pragma once
// Quarvel's dialog templates and menus. Each template lives in a file of its
// own and registers itself under the instance handle of the module it is
// linked into, when that module is loaded:
//
//     QV_DIALOG_RESOURCE(Template200)   // a function answering the CDialogResource
#include "mfc/afx.h"

#define QV_DIALOG_RESOURCE(templateFunction)                                                        \
    namespace {                                                                                     \
    const bool templateFunction##Registered_ = AfxRegisterDialogResource(AfxThisModule(), templateFunction()) != FALSE; \
    }

#define QV_MENU_RESOURCE(menuFunction)                                                              \
    namespace {                                                                                     \
    const bool menuFunction##Registered_ = AfxRegisterMenuResource(AfxThisModule(), menuFunction()) != FALSE; \
    }
