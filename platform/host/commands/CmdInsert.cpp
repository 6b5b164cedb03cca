// INSERT: a block of the drawing, or a drawing file whose model space becomes
// a block named after the file; then the insertion point, the X scale, the Y
// scale (Enter: the same as X), the rotation in degrees and, when ATTREQ is
// 1, the value of each attribute (Enter: its default).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// File name without folder and extension.
std::string Stem(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

OdDbObjectId FindBlock(OdDbDatabase* db, const OdString& name) {
    OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForRead);
    return table->getAt(name);
}

// The block a typed answer names: an existing block, or a file read into a
// new block (an existing block of the file's name is used as it is).
OdDbObjectId ResolveBlock(OdDbDatabase* db, const std::string& typedGbk) {
    const OdDbObjectId byName = FindBlock(db, OdString::fromGbk(typedGbk));
    if (!byName.isNull())
        return byName;
    std::string path = GbkToUtf8(typedGbk);
    if (!IsFile(path) && IsFile(path + ".dxf"))
        path += ".dxf";
    if (!IsFile(path)) {
        icutPrintf(GBK("找不到块或文件“%s”。\n"), typedGbk.c_str());
        return OdDbObjectId::kNull;
    }
    const OdString blockName = OdString::fromUtf8(Stem(path));
    const OdDbObjectId existing = FindBlock(db, blockName);
    if (!existing.isNull())
        return existing;
    try {
        OdDbDatabasePtr source = oddbHostApplicationServices()->readFile(OdString::fromUtf8(path));
        const OdDbObjectId id = db->insert(blockName, source.get());
        OdDbBlockTableRecordPtr block = id.safeOpenObject(OdDb::kForWrite);
        block->setOrigin(source->getINSBASE());
        return id;
    } catch (const OdError& e) {
        icutPrintf(GBK("无法插入文件“%s”: %s\n"), typedGbk.c_str(), Utf8ToGbk(e.what()).c_str());
        return OdDbObjectId::kNull;
    }
}

struct AttributeValue {
    OdDbObjectId definition;
    OdString text;
};

// The block's variable attributes with their values: asked when ATTREQ is 1,
// else their defaults. False when the user cancelled.
bool AttributeValues(OdDbObjectId blockId, std::vector<AttributeValue>& values) {
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForRead);
    const bool ask = sysVarInt("ATTREQ", 1) != 0;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr ent = it->entity();
        const OdDbAttributeDefinition* def = OdDbAttributeDefinition::cast(ent.get());
        if (!def || def->isConstant())
            continue;
        AttributeValue v{it->objectId(), def->textString()};
        if (ask) {
            const OdString label = def->prompt().isEmpty() ? def->tag() : def->prompt();
            const std::string prompt = label.toGbk() + " <" + def->textString().toGbk() + ">: ";
            char typed[512] = "";
            if (icedGetString(1, prompt.c_str(), typed) != RTNORM)
                return false;
            if (typed[0] != '\0')
                v.text = OdString::fromGbk(typed);
        }
        values.push_back(v);
    }
    return true;
}

}  // namespace

void insert() {
    OdDbDatabase* db = WorkingDatabase();
    if (!db)
        return;
    char typed[512] = "";
    if (icedGetString(1, GBK("输入块名或文件名: "), typed) != RTNORM)
        return;
    const std::string name = trim(typed);
    if (name.empty())
        return;
    const OdDbObjectId blockId = ResolveBlock(db, name);
    if (blockId.isNull())
        return;

    sds_point p;
    if (icedGetPoint(nullptr, GBK("指定插入点: "), p) != RTNORM)
        return;
    sds_real sx = 1, sy = 1, rotation = 0;
    icedInitGet(RSG_NOZERO, nullptr);
    int st = icedGetReal(GBK("输入 X 比例因子 <1>: "), &sx);
    if (st == RTNONE)
        sx = 1;
    else if (st != RTNORM)
        return;
    icedInitGet(RSG_NOZERO, nullptr);
    st = icedGetReal(GBK("输入 Y 比例因子 <使用 X 比例因子>: "), &sy);
    if (st == RTNONE)
        sy = sx;
    else if (st != RTNORM)
        return;
    st = GetAngle(0, p, GBK("指定旋转角度 <0>: "), &rotation);
    if (st == RTNONE)
        rotation = 0;
    else if (st != RTNORM)
        return;
    std::vector<AttributeValue> values;
    if (!AttributeValues(blockId, values))
        return;

    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    ref->setPosition(UcsToWorld(p));
    ref->setScaleFactors(OdGeScale3d(sx, sy, sx));
    ref->setRotation(UcsXAngle() + rotation);
    if (AppendToModelSpace(ref.get()).isNull())
        return;
    const OdGeMatrix3d xform = ref->blockTransform();
    for (const AttributeValue& v : values) {
        OdDbAttributeDefinitionPtr def = v.definition.safeOpenObject(OdDb::kForRead);
        OdDbAttributePtr attr = OdDbAttribute::createObject();
        attr->setPropertiesFrom(def.get());
        attr->setAttributeFromBlock(def.get(), xform);
        attr->setTextString(v.text);
        ref->appendAttribute(attr.get());
    }
}

}  // namespace cmd
}  // namespace ichost
