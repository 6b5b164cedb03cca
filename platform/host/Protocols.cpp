// Run-time classes of the host's protocol extensions. Their descriptors are
// made on first use, so a module can attach a handler as soon as it loads.
#include "host/IcDbDoubleClickEdit.h"
#include "host/IcDbPropertyDump.h"

// Generates the run-time class plumbing for a protocol extension: descriptor, type query, factory
// functions, and set-up and tear-down. Everything goes through desc(), which calls rxInit while
// g_pDesc is null. rxInit first looks the class up by its name and makes a new descriptor under
// OdRxObject only if none is found, so a second call changes nothing. queryX asks the helper first
// and goes on to OdRxObject only when the helper sets defer. rxUninit nulls g_pDesc after deleting
// the descriptor, so a later desc() builds it anew instead of returning a dead pointer.
#define ICHOST_DEFINE_PROTOCOL(ClassName)                                                                     \
    OdRxClass* ClassName::g_pDesc = nullptr;                                                                  \
    OdRxClass* ClassName::desc()                                                                              \
    {                                                                                                         \
        if (!g_pDesc) rxInit();                                                                               \
        return g_pDesc;                                                                                       \
    }                                                                                                         \
    OdRxClass* ClassName::isA() const { return desc(); }                                                      \
    OdRxObject* ClassName::queryX(const OdRxClass* pClass) const                                              \
    {                                                                                                         \
        bool defer = false;                                                                                   \
        OdRxObject* r = odrxQueryXHelper(this, desc(), pClass, &defer);                                       \
        return defer ? OdRxObject::queryX(pClass) : r;                                                        \
    }                                                                                                         \
    OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(new ClassName); }                     \
    OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(new ClassName); }          \
    void ClassName::rxInit()                                                                                  \
    {                                                                                                         \
        if (g_pDesc) return;                                                                                  \
        g_pDesc = odrxFindClass(OdString(ODRX_WIDEN(#ClassName)));                                            \
        if (!g_pDesc)                                                                                         \
            g_pDesc = newOdRxClass(OdString(ODRX_WIDEN(#ClassName)), OdRxObject::desc(),                      \
                                   ClassName::pseudoConstructor);                                             \
    }                                                                                                         \
    void ClassName::rxUninit()                                                                                \
    {                                                                                                         \
        if (!g_pDesc) return;                                                                                 \
        deleteOdRxClass(g_pDesc);                                                                             \
        g_pDesc = nullptr;                                                                                    \
    }

// The macro argument serves both as the C++ type and, turned into a string, as the registered
// class name, so renaming a class also changes the name that lookups must use. The class itself
// has to declare the members defined here, g_pDesc included.
ICHOST_DEFINE_PROTOCOL(IcDbDoubleClickEdit)
ICHOST_DEFINE_PROTOCOL(IcDbPropertyDump)

IcDbDoubleClickEdit::~IcDbDoubleClickEdit() = default;
// The body is empty instead of missing because createObject and pseudoConstructor make objects of
// this very class, which must therefore be complete. doubleClickAt calls this while the entity is
// open for read.
void IcDbDoubleClickEdit::startEdit(OdDbEntity*, OdGePoint3d) {}
// Called by doubleClickAt after the entity opened for startEdit has been released, and only if
// startEdit did not throw.
void IcDbDoubleClickEdit::finishEdit() {}

IcDbPropertyDump::~IcDbPropertyDump() = default;
// Writes nothing, so the plain class leaves the writer as it was.
void IcDbPropertyDump::dump(const OdDbEntity*, IcDbPropertyWriter&) const {}
