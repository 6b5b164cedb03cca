/*
 * Macros that write the run-time class members of a database class: its descriptor, its type
 * queries and its factory. The first call of desc() makes the descriptor, and making it asks the
 * parent's desc() first, so a chain of classes comes into being from the base down, whatever the
 * order of use.
 */
#pragma once
// Run-time members of the database's own classes: descriptors made on first
// use, so they exist before any object is created.
#include "oddb/OdRxObject.h"

// Records a class as one of the database's own (not listed as a custom class).
void odDbMarkBuiltinClass(const OdRxClass* c);
// Classes defined with the macros below are recorded in rxInit, right after their descriptor is
// made.
bool odDbIsBuiltinClass(const OdRxClass* c);

// CtorExpr is what the factory returns, which lets one body serve concrete and abstract classes. A
// second rxInit returns at once, so a class keeps one descriptor, and rxUninit leaves it in place.
// queryX tries this class first and goes on to the parent when the helper sets defer.
#define ODDB_DEFINE_MEMBERS_CTOR(ClassName, ParentClass, DxfName, CtorExpr)                          \
    OdRxClass* ClassName::g_pDesc = nullptr;                                                          \
    OdRxClass* ClassName::desc() {                                                                    \
        if (!g_pDesc) rxInit();                                                                       \
        return g_pDesc;                                                                               \
    }                                                                                                 \
    OdRxClass* ClassName::isA() const { return desc(); }                                              \
    OdRxObject* ClassName::queryX(const OdRxClass* pClass) const {                                    \
        bool defer = false;                                                                           \
        OdRxObject* r = odrxQueryXHelper(this, desc(), pClass, &defer);                               \
        return defer ? ParentClass::queryX(pClass) : r;                                               \
    }                                                                                                 \
    OdRxObjectPtr ClassName::pseudoConstructor() { return CtorExpr; }                                 \
    OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(pseudoConstructor()); } \
    void ClassName::rxInit() {                                                                        \
        if (g_pDesc) return;                                                                          \
        g_pDesc = newOdRxClass(OdString(ODRX_WIDEN(#ClassName)), ParentClass::desc(),                 \
                               ClassName::pseudoConstructor, 0, 0, 0, OdString(DxfName), OdString()); \
        odDbMarkBuiltinClass(g_pDesc);                                                                \
    }                                                                                                 \
    void ClassName::rxUninit() {}

// The class needs a default constructor, since the factory makes the object with a plain new.
#define ODDB_DEFINE_MEMBERS(ClassName, ParentClass, DxfName) \
    ODDB_DEFINE_MEMBERS_CTOR(ClassName, ParentClass, DxfName, OdRxObjectPtr(new ClassName))
// The factory gives an empty pointer, because new on a class with pure virtual methods would not
// compile; createObject is therefore empty as well.
#define ODDB_DEFINE_ABSTRACT_MEMBERS(ClassName, ParentClass) \
    ODDB_DEFINE_MEMBERS_CTOR(ClassName, ParentClass, L"", OdRxObjectPtr())
