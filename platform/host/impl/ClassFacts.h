#pragma once
// What the host asks of an object's class (data list kind, type name, shape
// kind), found in one walk up the class chain and kept per class: a
// selection reads hundreds of entities of a few classes.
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

// The facts of class c (not null); they are kept for the life of the program.
const ClassFacts& classFactsOf(const OdRxClass* c);

}  // namespace ichost
