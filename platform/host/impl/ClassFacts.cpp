// Facts of classes, kept per thread.
#include "host/impl/ClassFacts.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbMText.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbSolid.h"
#include "oddb/OdDbSymbolTableRecord.h"
#include "oddb/OdDbText.h"
#include "oddb/OdDbUnboundedLine.h"
#include "oddb/dxf/DxfKeep.h"

namespace ichost {

namespace {

bool derives(const OdRxClass* c, const OdRxClass* from)
{
    return c->isDerivedFrom(from);
}

ClassFacts factsFor(const OdRxClass* c)
{
    ClassFacts f;
    f.raw = derives(c, dxf::OdDbRawEntity::desc());
    f.symbolRecord = derives(c, OdDbSymbolTableRecord::desc());
    if (derives(c, OdDbEntity::desc())) {
        // In the order the data list asks: an attribute is a text too.
        const std::pair<const OdRxClass*, ClassFacts::DataKind> kinds[] = {
            {OdDbLine::desc(), ClassFacts::kLine},           {OdDbArc::desc(), ClassFacts::kArc},
            {OdDbCircle::desc(), ClassFacts::kCircle},       {OdDbPoint::desc(), ClassFacts::kPoint},
            {OdDbAttribute::desc(), ClassFacts::kAttribute}, {OdDbText::desc(), ClassFacts::kText},
            {OdDbPolyline::desc(), ClassFacts::kPolyline},   {OdDb2dPolyline::desc(), ClassFacts::k2dPolyline},
            {OdDbBlockReference::desc(), ClassFacts::kBlockReference},
        };
        f.dataKind = ClassFacts::kOtherEntity;
        for (const auto& k : kinds)
            if (derives(c, k.first)) {
                f.dataKind = k.second;
                break;
            }
        const std::pair<const OdRxClass*, int> shapes[] = {
            {OdDbText::desc(), ClassFacts::kTextShape},   {OdDbMText::desc(), ClassFacts::kMTextShape},
            {OdDbSolid::desc(), ClassFacts::kSolidShape}, {OdDbPoint::desc(), ClassFacts::kPointShape},
            {OdDbBlockReference::desc(), ClassFacts::kReferenceShape},
            {OdDbUnboundedLine::desc(), ClassFacts::kUnboundedShape},
        };
        for (const auto& s : shapes)
            if (derives(c, s.first))
                f.shapeKinds |= s.second;
    }
    // The first DXF name up the chain, else the class's own name.
    OdString name = c->name();
    for (const OdRxClass* p = c; p; p = p->myParent())
        if (!p->dxfName().isEmpty()) {
            name = p->dxfName();
            break;
        }
    f.gbkTypeName = name.makeUpper().toGbk();
    return f;
}

// Each entry holds its class, so that no other class can take its address.
struct Entry {
    OdRxObjectPtr cls;
    std::unique_ptr<ClassFacts> facts;
};

}  // namespace

namespace classfacts {

// Plain data in the thread's static block: the common answer costs no
// look-up of the thread's storage.
__thread Recent t_recent[16] __attribute__((tls_model("initial-exec")));

const ClassFacts& lookUp(const OdRxClass* c)
{
    // Every class met so far, shared by the threads and never freed, so
    // that the recent tables never point at freed facts.
    static std::mutex mutex;
    static std::vector<Entry>* const entries = new std::vector<Entry>();
    const ClassFacts* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Entry& e : *entries)
            if (e.cls.get() == c) {
                found = e.facts.get();
                break;
            }
        if (!found) {
            entries->push_back(Entry{OdRxObjectPtr(c), std::make_unique<ClassFacts>(factsFor(c))});
            found = entries->back().facts.get();
        }
    }
    Recent& r = recentSlot(c);
    r.cls = c;
    r.facts = found;
    return *found;
}

}  // namespace classfacts
}  // namespace ichost
