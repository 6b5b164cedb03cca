#pragma once
// What the host asks of an object's class (data list kind, type name, shape
// kind), found in one walk up the class chain and kept per class: a
// selection reads hundreds of entities of a few classes.
#include <cstdint>
#include <string>

class OdRxClass;

namespace ichost {

struct ClassFacts {
    // Which groups an entity's data list carries beyond the common ones.
    enum DataKind { kNotEntity, kOtherEntity, kLine, kArc, kCircle, kPoint, kAttribute, kText, kPolyline, k2dPolyline, kBlockReference };
    // Classes with shapes of their own (bits).
    enum ShapeKind { kTextShape = 1, kMTextShape = 2, kSolidShape = 4, kPointShape = 8, kReferenceShape = 16, kUnboundedShape = 32 };

    DataKind dataKind = kNotEntity;
    bool raw = false;          // an entity kept as read: its record names its type
    bool symbolRecord = false; // a record of a symbol table (layer, linetype, ...)
    int shapeKinds = 0;
    std::string gbkTypeName;   // the DXF type name in GBK, for objects not kept as read
};

namespace classfacts {
// Classes asked of lately on this thread, by address (a data list asks of
// the entity's class and of its layer's and linetype's, in turn).
struct Recent {
    const OdRxClass* cls;
    const ClassFacts* facts;
};
extern __thread Recent t_recent[16] __attribute__((tls_model("initial-exec")));
inline Recent& recentSlot(const OdRxClass* c) { return t_recent[(reinterpret_cast<std::uintptr_t>(c) >> 4) & 15]; }
const ClassFacts& lookUp(const OdRxClass* c);
}  // namespace classfacts

// The facts of class c (not null); they are kept for the life of the program.
inline const ClassFacts& classFactsOf(const OdRxClass* c)
{
    const classfacts::Recent& r = classfacts::recentSlot(c);
    return r.cls == c ? *r.facts : classfacts::lookUp(c);
}

}  // namespace ichost
