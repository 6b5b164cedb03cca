/*
 * Creates label entities in model space of the fixture's database and reads their numbers back. A
 * test fills in a LabelSpec, addLabel turns it into an entity, and after the command under test
 * has run, numbers shows what the labels now hold.
 */
#pragma once
// Labels put straight into the working database, for tests of the commands
// that read and change them.
#include "../support/QvTestHost.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbObjectIterator.h"
#include "slabtag/AcSlabtag.h"

namespace qvtest {

struct LabelSpec {
    const char* prefix = "";
    const char* number = "1";
    const char* suffix = "";
    int alpha = 0;
    OdGePoint3d position = OdGePoint3d(0, 0, 0);
    double width = 0, height = 0, area = 0;
    double up = 0, down = 0, left = 0, right = 0;
    // When null, the label's layer is not set at all.
    const wchar_t* layer = nullptr;
};

class LabelDrawingTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The class has to be registered before labels can be created or cast to. The descriptor
        // is static and can outlast one test, so registration is skipped once it is set.
        if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
    }
    OdDbObjectId addLabel(const LabelSpec& s) {
        AcSlabtagPtr l = AcSlabtag::createObject();
        l->SetIsAlpha(s.alpha);
        l->SetIsArrow(0);
        l->SetPrefix(s.prefix);
        l->SetNumber(s.number);
        l->SetSuffix(s.suffix);
        l->SetPosition(s.position);
        l->SetPlanerWidth(s.width);
        l->SetPlanerHeight(s.height);
        l->SetArea(s.area);
        l->SetZzUp(s.up);
        l->SetZzDown(s.down);
        l->SetZzLeft(s.left);
        l->SetZzRight(s.right);
        if (s.layer) {
            // This call uses the default locked = false, so it also unlocks an existing layer. To
            // test labels on a locked layer, add them first and then call addLayer(name, true).
            addLayer(s.layer);
            l->setLayer(s.layer);
        }
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return ms->appendOdDbEntity(l.get());
    }
    void addLayer(const wchar_t* name, bool locked = false) {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        OdDbSymbolTable* table = OdDbSymbolTable::cast(t.get());
        if (!table->has(name)) {
            OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
            r->setName(name);
            table->add(r.get());
        }
        // The record is looked up again by name so that new and existing layers both take the lock
        // state; the latest call decides it.
        OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::cast(table->getAt(name).safeOpenObject(OdDb::kForWrite));
        r->setIsLocked(locked);
    }
    // Number texts of the live labels of a prefix, in drawing order.
    std::vector<std::string> numbers(const char* prefix) {
        std::vector<std::string> out;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            AcSlabtagPtr l = AcSlabtag::cast(it->objectId().safeOpenObject(OdDb::kForRead));
            // The cast gives null for entities that are not labels, and these are skipped. The
            // prefix is compared as a whole: for labels with prefixes A, B and A, asking for "A"
            // returns the number texts of the first and third.
            if (!l.isNull() && l->GetPrefix() == prefix) out.push_back(l->GetNumberText().GetString());
        }
        return out;
    }
};

}  // namespace qvtest
