// Test module: a custom entity class with its own record and a field dump,
// and a command that makes one. Without this module loaded the entity stays a
// proxy.
#include "host/IcDbPropertyDump.h"
#include "host/IcEdCommandStack.h"
#include "host/modules/RxModule.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbHostAppServices.h"

// An entity whose record is the base entity's fields followed by label, position, size and count.
// Its fields are public so that the dump and the command can reach them directly.
class QvTestTag : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(QvTestTag);

public:
    OdString label;
    OdGePoint3d at;
    double size = 1.0;
    OdInt16 count = 0;

    // The values carry no tags, so they must be read in exactly the order and types that
    // dwgOutFields writes. The filer's status is returned last, so a read that failed on the way
    // is reported.
    OdResult dwgInFields(OdDbDwgFiler* filer) override {
        OdResult r = OdDbEntity::dwgInFields(filer);
        if (r != eOk)
            return r;
        label = filer->rdString();
        at = filer->rdPoint3d();
        size = filer->rdDouble();
        count = filer->rdInt16();
        return filer->filerStatus();
    }
    OdResult dwgOutFields(OdDbDwgFiler* filer) const override {
        OdResult r = OdDbEntity::dwgOutFields(filer);
        if (r != eOk)
            return r;
        // A change of order or type here needs the same change in dwgInFields.
        filer->wrString(label);
        filer->wrPoint3d(at);
        filer->wrDouble(size);
        filer->wrInt16(count);
        return eOk;
    }
    OdResult transformBy(const OdGeMatrix3d& xform) override {
        // Must come before the change: it checks that the entity is open for write and lets its
        // old state be recorded for undo.
        assertWriteEnabled();
        // Only the position follows the transform; size stays as it is even under a scaling.
        at.transformBy(xform);
        return eOk;
    }
};

ODRX_DEFINE_MEMBERS2(QvTestTag, OdDbEntity, 0, 0, 14, L"QVTESTTAG", L"QvTestApp")

namespace {

class QvTestTagDump : public IcDbPropertyDump {
public:
    void dump(const OdDbEntity* entity, IcDbPropertyWriter& out) const override {
        const QvTestTag* t = QvTestTag::cast(entity);
        // An entity of another class writes no fields.
        if (!t)
            return;
        out.field("label", t->label.toUtf8());
        out.field("at", t->at);
        out.field("size", t->size);
        out.field("count", static_cast<int>(t->count));
    }
};

// Holds the dumper from load to unload; the class descriptor is given the bare pointer.
OdRxObjectPtr g_dumper;

// Makes one tag with fixed values in the model space of the working database, and does nothing if
// there is none.
void MakeTag() {
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        return;
    OdSmartPtr<QvTestTag> tag = QvTestTag::createObject();
    tag->setDatabaseDefaults(db);
    tag->label = OdString::fromUtf8("标签 7");
    tag->at = OdGePoint3d(1, 2, 0);
    tag->size = 0.25;
    tag->count = 3;
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(tag.get());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    if (message == 1) {
        // The class must be registered before desc() can be used to attach the dumper, and the
        // hierarchy is rebuilt once the class is in.
        QvTestTag::rxInit();
        g_dumper = OdRxObjectPtr(new QvTestTagDump);
        QvTestTag::desc()->addX(IcDbPropertyDump::desc(), g_dumper.get());
        odrxBuildClassHierarchy();
        odedRegCmds()->addCommand("TEST_CUSTOM", "QVTESTTAG_MAKE", "QVTESTTAG_MAKE", 0, MakeTag);
    } else if (message == 2) {
        // Unloading goes backwards: first the command, so that no new tag can be made, then the
        // dumper, and the class last, because delX still needs its descriptor.
        odedRegCmds()->removeGroup("TEST_CUSTOM");
        QvTestTag::desc()->delX(IcDbPropertyDump::desc());
        g_dumper = nullptr;
        QvTestTag::rxUninit();
    }
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
