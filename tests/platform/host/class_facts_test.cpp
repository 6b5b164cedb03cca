/*
 * Looks up the facts of a class by its descriptor and checks them against what a live object of
 * that class reports through its casts and its type name. A table pairs new objects with the
 * expected kind, shape and name, and one loop runs the same checks on each row. The raw entity
 * class is looked up by descriptor alone, without an object.
 */
#include <gtest/gtest.h>

#include "host/impl/ClassFacts.h"
#include "host/impl/EntityData.h"
#include "oddb/OdDb.h"
#include "oddb/OdDbMText.h"
#include "oddb/OdDbRay.h"
#include "oddb/OdDbSolid.h"
#include "oddb/OdDbXline.h"
#include "oddb/dxf/DxfKeep.h"

namespace {

using ichost::ClassFacts;
using ichost::classFactsOf;

// Each object's facts agree with the casts they stand for, in the order
// the data list takes them, and with the type name its data list gives.
TEST(ClassFacts, AgreeWithTheCastsAndTypeNames)
{
    // The shapes field is compared whole, so 0 means no shape at all, and an extra flag fails just
    // as a missing one does.
    struct Case { OdDbObjectPtr object; ClassFacts::DataKind kind; int shapes; const char* typeName; };
    // An attribute also casts to text, so its row pins the order: the kind must be kAttribute
    // while the shape stays kTextShape.
    const Case cases[] = {
        {OdDbLine::createObject(), ClassFacts::kLine, 0, "LINE"},
        {OdDbArc::createObject(), ClassFacts::kArc, 0, "ARC"},
        {OdDbCircle::createObject(), ClassFacts::kCircle, 0, "CIRCLE"},
        {OdDbPoint::createObject(), ClassFacts::kPoint, ClassFacts::kPointShape, "POINT"},
        {OdDbAttribute::createObject(), ClassFacts::kAttribute, ClassFacts::kTextShape, "ATTRIB"},
        {OdDbText::createObject(), ClassFacts::kText, ClassFacts::kTextShape, "TEXT"},
        {OdDbMText::createObject(), ClassFacts::kOtherEntity, ClassFacts::kMTextShape, "MTEXT"},
        {OdDbPolyline::createObject(), ClassFacts::kPolyline, 0, "LWPOLYLINE"},
        {OdDb2dPolyline::createObject(), ClassFacts::k2dPolyline, 0, "POLYLINE"},
        {OdDbBlockReference::createObject(), ClassFacts::kBlockReference, ClassFacts::kReferenceShape, "INSERT"},
        {OdDbSolid::createObject(), ClassFacts::kOtherEntity, ClassFacts::kSolidShape, "SOLID"},
        {OdDbXline::createObject(), ClassFacts::kOtherEntity, ClassFacts::kUnboundedShape, "XLINE"},
        {OdDbRay::createObject(), ClassFacts::kOtherEntity, ClassFacts::kUnboundedShape, "RAY"},
        {OdDbLayerTableRecord::createObject(), ClassFacts::kNotEntity, 0, "LAYER"},
    };
    for (const Case& c : cases) {
        const OdDbObject* o = c.object.get();
        SCOPED_TRACE(c.typeName);
        const ClassFacts& f = classFactsOf(o->isA());
        EXPECT_EQ(f.dataKind, c.kind);
        EXPECT_EQ(f.shapeKinds, c.shapes);
        EXPECT_EQ(f.gbkTypeName, c.typeName);
        EXPECT_EQ(f.gbkTypeName, ichost::dxfTypeName(o).toGbk());
        // Both sides must agree in both directions: for the layer record the kind is kNotEntity
        // and the cast is null, so both are false.
        EXPECT_EQ(f.dataKind != ClassFacts::kNotEntity, OdDbEntity::cast(o) != nullptr);
        EXPECT_EQ(f.symbolRecord, OdDbSymbolTableRecord::cast(o) != nullptr);
        EXPECT_FALSE(f.raw);
        // Addresses are compared, not values: a second lookup must return the same object, not an
        // equal copy.
        EXPECT_EQ(&classFactsOf(o->isA()), &f) << "asked again: the same facts";
    }
    // An entity kept as read is of the kind its record names: the class says raw.
    const ClassFacts& raw = classFactsOf(dxf::OdDbRawEntity::desc());
    EXPECT_TRUE(raw.raw);
    EXPECT_EQ(raw.dataKind, ClassFacts::kOtherEntity);
}

}  // namespace
