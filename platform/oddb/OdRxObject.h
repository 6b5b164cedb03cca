#pragma once
// Reference-counted run-time object base, smart pointer, class descriptors.
//
// Reference counts start at 0; an OdSmartPtr adds one, the database holds one
// for each of its objects. An object is deleted when its count returns to 0.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "oddb/OdArray.h"
#include "oddb/OdError.h"
#include "oddb/OdString.h"
#include "oddb/OdaCommon.h"

class OdRxClass;
class OdRxObject;

enum OdRxObjMod { kOdRxObjAttach };

template <class T>
class OdSmartPtr;
typedef OdSmartPtr<OdRxObject> OdRxObjectPtr;

class OdRxObject {
public:
    OdRxObject() = default;
    OdRxObject(const OdRxObject&) : m_nRefs(0) {}
    OdRxObject& operator=(const OdRxObject&) { return *this; }
    virtual ~OdRxObject();

    void addRef() const { ++m_nRefs; }
    // Drops a reference; deletes the object when none is left.
    virtual void release() const;
    long numRefs() const { return m_nRefs; }

    static OdRxClass* g_pDesc;
    static OdRxClass* desc();
    virtual OdRxClass* isA() const;
    // The object itself (one reference added) when it is of pClass, else the
    // protocol extension registered for pClass on its class (one reference
    // added), else null.
    virtual OdRxObject* queryX(const OdRxClass* pClass) const;
    // queryX that raises OdError_NotThatKindOfClass instead of answering null.
    OdRxObject* x(const OdRxClass* pClass) const;
    bool isKindOf(const OdRxClass* pClass) const;
    static OdRxObject* cast(const OdRxObject* p) { return const_cast<OdRxObject*>(p); }
    static OdRxObjectPtr createObject();

protected:
    // For derived release(): lowers the count without deleting.
    long decRef() const { return --m_nRefs; }

private:
    mutable long m_nRefs = 0;
};

template <class T>
class OdSmartPtr {
public:
    OdSmartPtr() = default;
    OdSmartPtr(std::nullptr_t) {}
    OdSmartPtr(const T* p) : m_p(const_cast<T*>(p)) { addRef(); }
    // Takes over a reference already counted for the caller (for example by queryX).
    // An object with no reference yet gets its first.
    OdSmartPtr(const T* p, OdRxObjMod) : m_p(const_cast<T*>(p)) {
        if (m_p && m_p->numRefs() == 0) m_p->addRef();
    }
    OdSmartPtr(const OdSmartPtr& o) : m_p(o.m_p) { addRef(); }
    OdSmartPtr(OdSmartPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    // Conversion between classes: free when U derives from T, otherwise a
    // run-time checked cast that raises OdError_NotThatKindOfClass.
    template <class U, class = std::enable_if_t<!std::is_same<U, T>::value>>
    OdSmartPtr(const OdSmartPtr<U>& o) : m_p(convert(o.get())) { addRef(); }
    template <class U, class = std::enable_if_t<!std::is_same<U, T>::value && std::is_base_of<OdRxObject, U>::value>>
    OdSmartPtr(const U* p) : m_p(convert(p)) { addRef(); }
    ~OdSmartPtr() { releaseRef(); }

    OdSmartPtr& operator=(const OdSmartPtr& o) {
        if (o.m_p) o.m_p->addRef();
        releaseRef();
        m_p = o.m_p;
        return *this;
    }
    OdSmartPtr& operator=(OdSmartPtr&& o) noexcept {
        if (this != &o) {
            releaseRef();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    OdSmartPtr& operator=(const T* p) { return *this = OdSmartPtr(p); }
    OdSmartPtr& operator=(std::nullptr_t) {
        releaseRef();
        return *this;
    }
    template <class U, class = std::enable_if_t<!std::is_same<U, T>::value>>
    OdSmartPtr& operator=(const OdSmartPtr<U>& o) {
        return *this = OdSmartPtr(o);
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }
    bool isNull() const { return m_p == nullptr; }
    // Drops this pointer's reference.
    void release() { releaseRef(); }
    // Hands this pointer's reference to the caller.
    T* detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    void attach(const T* p) {
        releaseRef();
        m_p = const_cast<T*>(p);
        if (m_p && m_p->numRefs() == 0) m_p->addRef();
    }

    bool operator==(const T* p) const { return m_p == p; }
    bool operator!=(const T* p) const { return m_p != p; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_p != nullptr; }
    bool operator==(const OdSmartPtr& o) const { return m_p == o.m_p; }
    bool operator!=(const OdSmartPtr& o) const { return m_p != o.m_p; }

private:
    template <class U>
    static T* convert(const U* p);
    void addRef() const {
        if (m_p) m_p->addRef();
    }
    void releaseRef() {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->release();
        }
    }
    T* m_p = nullptr;
};

typedef OdArray<OdRxObjectPtr> OdRxObjectPtrArray;

typedef OdRxObjectPtr (*OdPseudoConstructorType)();
typedef void (*AppNameChangeFuncPtr)(const OdRxClass* classObj, OdString& newAppName, int saveVer);

// Run-time class descriptor.
class OdRxClass : public OdRxObject {
public:
    OdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor, int dwgVer, int maintVer,
              int proxyFlags, const OdString& dxfName, const OdString& appName);
    ~OdRxClass();

    static OdRxClass* g_pDesc;
    static OdRxClass* desc();
    OdRxClass* isA() const;

    const OdString& name() const { return m_name; }
    OdRxClass* myParent() const { return m_parent; }
    void setParent(OdRxClass* p) { m_parent = p; }
    // A new instance (through the pseudo-constructor); null when there is none.
    OdRxObjectPtr create() const;
    OdPseudoConstructorType constructor() const { return m_ctor; }
    void setConstructor(OdPseudoConstructorType c) { m_ctor = c; }
    const OdString& appName() const { return m_appName; }
    const OdString& dxfName() const { return m_dxfName; }
    int proxyFlags() const { return m_proxyFlags; }
    int getClassVersion(int& maintVer) const {
        maintVer = m_maintVer;
        return m_dwgVer;
    }
    int getClassVersion() const { return m_dwgVer; }
    bool isDerivedFrom(const OdRxClass* pClass) const;

    // Protocol extensions: an object attached to this class for a protocol class.
    // addX answers the extension it replaces; delX the one it removes.
    OdRxObjectPtr addX(const OdRxClass* protocolClass, OdRxObject* extension);
    OdRxObjectPtr delX(const OdRxClass* protocolClass);
    // The extension for protocolClass on this class or its nearest parent that
    // has one (one reference added), or null.
    OdRxObject* getX(const OdRxClass* protocolClass) const;
    // The extension on this class only (one reference added), or null.
    OdRxObject* getOwnX(const OdRxClass* protocolClass) const;

private:
    OdString m_name;
    OdRxClass* m_parent;
    OdPseudoConstructorType m_ctor;
    int m_dwgVer, m_maintVer, m_proxyFlags;
    OdString m_dxfName, m_appName;
    struct Ext {
        const OdRxClass* protocol;
        OdRxObjectPtr object;
    };
    OdArray<Ext> m_ext;
};
typedef OdSmartPtr<OdRxClass> OdRxClassPtr;

// Creates and registers a class descriptor. Raises OdError(eDuplicateKey) when a
// class of that name is registered already.
OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pParentClass, OdPseudoConstructorType pseudoConstr = 0,
                        int dwgVer = 0, int maintVer = 0, int proxyFlags = 0, const OdString& dxfName = OdString(),
                        const OdString& appName = OdString(), AppNameChangeFuncPtr appNameChange = 0,
                        int customFlags = 0);
// Unregisters and deletes a descriptor made by newOdRxClass.
void deleteOdRxClass(OdRxClass* pClass);
// Parents are linked when a class is made; kept for callers that expect the step.
void odrxBuildClassHierarchy();
// Registered classes by name or by DXF name (case-insensitive); null when absent.
OdRxClass* odrxFindClass(const OdString& className);
OdRxClass* odrxFindClassByDxfName(const OdString& dxfName);
OdArray<OdRxClass*> odrxRegisteredClasses();

template <class T>
template <class U>
T* OdSmartPtr<T>::convert(const U* p) {
    if (!p) return nullptr;
    if constexpr (std::is_base_of<T, U>::value) {
        return const_cast<U*>(p);
    } else {
        T* r = T::cast(p);
        if (!r) throw OdError_NotThatKindOfClass(p->isA(), T::desc());
        return r;
    }
}

// Helper for the class macros: queryX of a class with descriptor pDesc.
// Answers self, or this class's own extension, or null with *pDefer set when the
// parent class should answer.
OdRxObject* odrxQueryXHelper(const OdRxObject* self, const OdRxClass* pDesc, const OdRxClass* pClass, bool* pDefer);
// Helper for the class macros: plain cast through queryX.
OdRxObject* odrxCastHelper(const OdRxObject* p, const OdRxClass* pDesc);

#define ODRX_WIDEN2(s) L##s
#define ODRX_WIDEN(s) ODRX_WIDEN2(s)

// Run-time members of a registered class, declared in the class body.
#define ODRX_DECLARE_MEMBERS(ClassName)                                                       \
public:                                                                                       \
    static OdRxClass* g_pDesc;                                                                \
    static OdRxClass* desc();                                                                 \
    virtual OdRxClass* isA() const;                                                           \
    virtual OdRxObject* queryX(const OdRxClass* pClass) const;                                \
    static ClassName* cast(const OdRxObject* pObj) {                                          \
        return static_cast<ClassName*>(odrxCastHelper(pObj, desc()));                         \
    }                                                                                         \
    template <class ODRX_U>                                                                   \
    static OdSmartPtr<ClassName> cast(const OdSmartPtr<ODRX_U>& pObj) {                       \
        return OdSmartPtr<ClassName>(cast(static_cast<const OdRxObject*>(pObj.get())));       \
    }                                                                                         \
    static OdRxObjectPtr pseudoConstructor();                                                 \
    static OdSmartPtr<ClassName> createObject();                                              \
    static void rxInit();                                                                     \
    static void rxUninit()

// Definitions for a class that a module registers itself (rxInit at load,
// rxUninit at unload). rxInit raises status 20091 when the class is registered
// already; rxUninit and createObject raise 374 when it is not.
#define ODRX_DEFINE_MEMBERS2(ClassName, ParentClass, DwgVer, MaintVer, ProxyFlags, DxfName, AppName)      \
    OdRxClass* ClassName::g_pDesc = nullptr;                                                             \
    OdRxClass* ClassName::desc() { return g_pDesc; }                                                     \
    OdRxClass* ClassName::isA() const { return g_pDesc; }                                                \
    OdRxObject* ClassName::queryX(const OdRxClass* pClass) const {                                       \
        if (!g_pDesc) return nullptr;                                                                    \
        bool defer = false;                                                                              \
        OdRxObject* r = odrxQueryXHelper(this, g_pDesc, pClass, &defer);                                 \
        return defer ? ParentClass::queryX(pClass) : r;                                                  \
    }                                                                                                    \
    OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(new ClassName); }                \
    OdSmartPtr<ClassName> ClassName::createObject() {                                                    \
        if (!g_pDesc) throw OdError(eNotInitializedYet);                                                 \
        return OdSmartPtr<ClassName>(g_pDesc->create());                                                 \
    }                                                                                                    \
    void ClassName::rxInit() {                                                                           \
        if (g_pDesc) throw OdError(eDuplicateRecord);                                                    \
        g_pDesc = newOdRxClass(OdString(ODRX_WIDEN(#ClassName)), ParentClass::desc(), ClassName::pseudoConstructor, \
                               DwgVer, MaintVer, ProxyFlags, DxfName, AppName);                          \
    }                                                                                                    \
    void ClassName::rxUninit() {                                                                         \
        if (!g_pDesc) throw OdError(eNotInitializedYet);                                                 \
        deleteOdRxClass(g_pDesc);                                                                        \
        g_pDesc = nullptr;                                                                               \
    }
