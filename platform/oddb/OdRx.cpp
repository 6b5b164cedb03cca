/*
 * Implements run-time typing: class descriptors held in a registry by name, reference-counted
 * objects, and casts that fall back on extension objects attached to classes. A cast first walks
 * the descriptor's parents through isDerivedFrom, then asks queryX, which at each level tries the
 * object itself and that class's own extension before deferring to the parent class. Query methods
 * hand back a counted reference, while the cast helper hands back a borrowed pointer. Descriptors
 * must be registered parent first, since a new one takes its parent's pointer at once.
 */
#include <map>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbObject.h"
#include "oddb/OdError.h"
#include "oddb/OdRxObject.h"

namespace {
// Never destroyed: modules may unregister classes from static destructors.
std::map<std::wstring, OdRxClass*>& classRegistry() {
    static std::map<std::wstring, OdRxClass*>* r = new std::map<std::wstring, OdRxClass*>;
    return *r;
}
std::wstring upper(const OdString& s) {
    // The upper-case form is the registry key, which makes lookups by name ignore case.
    OdString u = s;
    return u.makeUpper().str();
}
}  // namespace

// ---- OdError --------------------------------------------------------------

OdString odResultText(OdResult code) {
    switch (code) {
    case eOk: return L"eOk";
    case eNotApplicable: return L"eNotApplicable";
    case eInvalidInput: return L"eInvalidInput";
    case eKeyNotFound: return L"eKeyNotFound";
    case eDuplicateKey: return L"eDuplicateKey";
    case eNullObjectId: return L"eNullObjectId";
    case eWasErased: return L"eWasErased";
    case eWasOpenForRead: return L"eWasOpenForRead";
    case eWasOpenForWrite: return L"eWasOpenForWrite";
    case eNotOpenForRead: return L"eNotOpenForRead";
    case eNotOpenForWrite: return L"eNotOpenForWrite";
    case eOnLockedLayer: return L"eOnLockedLayer";
    case eNotThatKindOfClass: return L"eNotThatKindOfClass";
    case eWrongDatabase: return L"eWrongDatabase";
    case eAlreadyInDb: return L"eAlreadyInDb";
    case eNoDatabase: return L"eNoDatabase";
    case eRegappIdNotFound: return L"eRegappIdNotFound";
    case eDuplicateRecordName: return L"eDuplicateRecordName";
    case eFileNotFound: return L"eFileNotFound";
    case eCantOpenFile: return L"eCantOpenFile";
    case eEndOfFile: return L"eEndOfFile";
    case eDwgObjectImproperlyRead: return L"eDwgObjectImproperlyRead";
    case eHandleInUse: return L"eHandleInUse";
    case eInvalidSymbolTableName: return L"eInvalidSymbolTableName";
    case eMakeMeProxy: return L"eMakeMeProxy";
    case eNotInitializedYet: return L"eNotInitializedYet";
    case eDuplicateRecord: return L"eDuplicateRecord";
    default: break;
    }
    return OdString().format(L"error %d", static_cast<int>(code));
}

OdError::OdError(OdResult code) : OdError(code, odResultText(code)) {}

// The UTF-8 text is stored, since what() answers a pointer into it that must last as long as the
// exception.
OdError::OdError(OdResult code, const OdString& description)
    : m_code(code), m_description(description), m_what(description.toUtf8()) {}

OdError::OdError(const OdString& description) : OdError(eInvalidInput, description) {}

OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* fromClass, const OdRxClass* toClass)
    : OdError(eNotThatKindOfClass,
              OdString(L"Object of class ") + (fromClass ? fromClass->name() : OdString(L"?")) +
                  L" can't be converted to " + (toClass ? toClass->name() : OdString(L"?"))),
      m_from(fromClass),
      m_to(toClass) {}

// ---- OdRxObject -----------------------------------------------------------

OdRxClass* OdRxObject::g_pDesc = nullptr;

OdRxObject::~OdRxObject() = default;

void OdRxObject::release() const {
    // Also deletes an object that never had a reference: its count goes from 0 to -1.
    if (--m_nRefs <= 0) delete this;
}

OdRxClass* OdRxObject::desc() {
    // Made on first use, so that a derived class registering during static initialisation finds
    // its root whatever the order.
    if (!g_pDesc) g_pDesc = newOdRxClass(L"OdRxObject", nullptr, &OdRxObject::createObject);
    return g_pDesc;
}

OdRxObjectPtr OdRxObject::createObject() { return OdRxObjectPtr(new OdRxObject); }

OdRxClass* OdRxObject::isA() const { return desc(); }

OdRxObject* OdRxObject::queryX(const OdRxClass* pClass) const {
    if (!pClass) return nullptr;
    if (pClass == OdRxObject::desc()) {
        addRef();
        return const_cast<OdRxObject*>(this);
    }
    // Reached when no derived level answered. isA is virtual, so the search for an extension
    // starts again at the object's actual class.
    const OdRxClass* c = isA();
    return c ? c->getX(pClass) : nullptr;
}

OdRxObject* OdRxObject::x(const OdRxClass* pClass) const {
    OdRxObject* r = queryX(pClass);
    if (!r) throw OdError_NotThatKindOfClass(isA(), pClass);
    return r;
}

bool OdRxObject::isKindOf(const OdRxClass* pClass) const {
    const OdRxClass* c = isA();
    return c && pClass && c->isDerivedFrom(pClass);
}

OdRxObject* odrxQueryXHelper(const OdRxObject* self, const OdRxClass* pDesc, const OdRxClass* pClass, bool* pDefer) {
    *pDefer = false;
    // Null without deferring: no parent could answer it either.
    if (!pClass) return nullptr;
    if (pClass == pDesc) {
        // The reference added here belongs to the caller, who must release it or attach it to a
        // smart pointer.
        self->addRef();
        return const_cast<OdRxObject*>(self);
    }
    if (pDesc)
        if (OdRxObject* x = pDesc->getOwnX(pClass)) return x;
    *pDefer = true;
    return nullptr;
}

OdRxObject* odrxCastHelper(const OdRxObject* p, const OdRxClass* pDesc) {
    if (!p || !pDesc) return nullptr;
    if (p->isKindOf(pDesc)) return const_cast<OdRxObject*>(p);
    // A database class is nobody's protocol: an object that is not of it
    // has no extension for it either, and the walk through every parent's
    // extensions is spared (casts that fail are most of all casts).
    if (OdDbObject::desc() && pDesc->isDerivedFrom(OdDbObject::desc())) return nullptr;
    try {
        OdRxObject* q = p->queryX(pDesc);
        if (!q) return nullptr;
        // The class registry (or the object itself) keeps the extension alive.
        if (q->numRefs() > 1) q->release();
        return q;
    } catch (const OdError&) {
        // A plain cast reports failure by null, so a raised OdError ends here.
        return nullptr;
    }
}

// ---- OdRxClass ------------------------------------------------------------

OdRxClass* OdRxClass::g_pDesc = nullptr;

OdRxClass* OdRxClass::desc() {
    if (!g_pDesc) g_pDesc = newOdRxClass(L"OdRxClass", OdRxObject::desc());
    return g_pDesc;
}

OdRxClass* OdRxClass::isA() const { return desc(); }

OdRxClass::OdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor, int dwgVer,
                     int maintVer, int proxyFlags, const OdString& dxfName, const OdString& appName)
    : m_name(name), m_parent(parent), m_ctor(ctor), m_dwgVer(dwgVer), m_maintVer(maintVer),
      m_proxyFlags(proxyFlags), m_dxfName(dxfName), m_appName(appName) {}

OdRxClass::~OdRxClass() = default;

OdRxObjectPtr OdRxClass::create() const { return m_ctor ? m_ctor() : OdRxObjectPtr(); }

bool OdRxClass::isDerivedFrom(const OdRxClass* pClass) const {
    // A class counts as derived from itself; a null pClass matches nothing.
    for (const OdRxClass* c = this; c; c = c->m_parent)
        if (c == pClass) return true;
    return false;
}

OdRxObjectPtr OdRxClass::addX(const OdRxClass* protocolClass, OdRxObject* extension) {
    for (auto& e : m_ext)
        if (e.protocol == protocolClass) {
            // Holds the old extension across the change, so that it outlives its slot and can be
            // answered. delX shifts the array that e points into, hence the return straight after.
            OdRxObjectPtr old = e.object;
            if (extension)
                e.object = extension;
            else
                delX(protocolClass);
            return old;
        }
    if (extension) m_ext.append(Ext{protocolClass, OdRxObjectPtr(extension)});
    return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClass::delX(const OdRxClass* protocolClass) {
    for (unsigned i = 0; i < m_ext.size(); ++i)
        if (m_ext[i].protocol == protocolClass) {
            OdRxObjectPtr old = m_ext[i].object;
            m_ext.removeAt(i);
            return old;
        }
    return OdRxObjectPtr();
}

OdRxObject* OdRxClass::getOwnX(const OdRxClass* protocolClass) const {
    for (const auto& e : m_ext)
        if (e.protocol == protocolClass && e.object) {
            e.object->addRef();
            return e.object.get();
        }
    return nullptr;
}

OdRxObject* OdRxClass::getX(const OdRxClass* protocolClass) const {
    // Nearest class first, so an extension on a derived class hides one for the same protocol on
    // its parent.
    for (const OdRxClass* c = this; c; c = c->m_parent)
        if (OdRxObject* x = c->getOwnX(protocolClass)) return x;
    return nullptr;
}

// ---- registry -------------------------------------------------------------

OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pParentClass, OdPseudoConstructorType pseudoConstr,
                        int dwgVer, int maintVer, int proxyFlags, const OdString& dxfName, const OdString& appName,
                        AppNameChangeFuncPtr, int) {
    auto& reg = classRegistry();
    std::wstring key = upper(className);
    // Checked before the descriptor is made, so a refusal leaves nothing behind. Names that differ
    // only in case clash.
    if (reg.count(key)) throw OdError(eDuplicateKey, OdString(L"Class ") + className + L" is registered already");
    OdRxClass* c = new OdRxClass(className, pParentClass, pseudoConstr, dwgVer, maintVer, proxyFlags, dxfName, appName);
    c->addRef();  // the registry's reference
    reg[key] = c;
    return c;
}

void deleteOdRxClass(OdRxClass* pClass) {
    if (!pClass) return;
    auto& reg = classRegistry();
    auto it = reg.find(upper(pClass->name()));
    // Only the entry that is this very descriptor goes; another one registered under the same name
    // stays.
    if (it != reg.end() && it->second == pClass) reg.erase(it);
    // Classes derived from it lose their parent rather than point at freed memory.
    for (auto& kv : reg)
        if (kv.second->myParent() == pClass) kv.second->setParent(pClass->myParent());
    // Drops the registry's reference, last because the name and parent are still read above. The
    // descriptor lives on if someone else holds it. Its children now have its parent: with C
    // derived from B and B from A, removing B leaves C derived from A.
    pClass->release();
}

void odrxBuildClassHierarchy() {}

OdRxClass* odrxFindClass(const OdString& className) {
    auto& reg = classRegistry();
    auto it = reg.find(upper(className));
    return it == reg.end() ? nullptr : it->second;
}

OdRxClass* odrxFindClassByDxfName(const OdString& dxfName) {
    // Classes made without a DXF name keep the default empty one, so an empty query would match
    // the first of them.
    if (dxfName.isEmpty()) return nullptr;
    // Walks in the order of upper-case class names; if two classes share a DXF name, the first in
    // that order is answered.
    for (auto& kv : classRegistry())
        if (kv.second->dxfName().iCompare(dxfName) == 0) return kv.second;
    return nullptr;
}

OdArray<OdRxClass*> odrxRegisteredClasses() {
    // A snapshot in key order; the pointers are borrowed and hold no reference.
    OdArray<OdRxClass*> r;
    for (auto& kv : classRegistry()) r.append(kv.second);
    return r;
}
