#pragma once
// A host session with the label class registered, as after Slabtag's load.
#include "../support/QvTestHost.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "slabtag/AcSlabtag.h"

namespace slabtagtest {

class LabelTest : public qvtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
    }
    // A label appended to model space, closed.
    OdDbObjectId addLabel(void (*fill)(AcSlabtag&) = nullptr) {
        AcSlabtagPtr label = AcSlabtag::createObject();
        label->SetIsAlpha(0);
        label->SetIsArrow(0);
        if (fill) fill(*label);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return ms->appendOdDbEntity(label.get());
    }
};

}  // namespace slabtagtest
