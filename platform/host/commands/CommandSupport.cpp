/*
 * Gives the drawing commands their common steps: finite numeric input, UCS conversion, appending,
 * erasing, and transforming or copying a selection. New entities pass through AppendToModelSpace,
 * which first brings the drawing's current layer in line with CLAYER; the last value matched is
 * kept in one static string shared with SetClayerVariable. TransformSet and CopySet walk a
 * selection, hand what fails to a Refusals and, once the walk is over, repair the links between
 * hatches and their boundaries. The caller prints the collected refusals with Refusals::report.
 */
#include "host/commands/CommandSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "host/AdsName.h"
#include "host/Session.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbHatch.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbProxyEntity.h"
#include "oddb/OdError.h"
#include "oddb/dxf/DxfKeep.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {

namespace {

// The CLAYER value the drawing's current layer was last matched with.
std::string& SeenClayer() {
    // Starting at "0" means that a CLAYER still at "0" does not move the drawing's current layer.
    static std::string seen = "0";
    return seen;
}

// SETVAR CLAYER names a layer without going through the database: once the
// variable changes, the drawing's current layer follows it (when that layer
// exists). A current layer set through the database is left alone.
void FollowClayerVariable(OdDbDatabase* db) {
    sds_resbuf rb{};
    if (icedGetVar("CLAYER", &rb) != RTNORM || rb.restype != RTSTR)
        return;
    // Copied before the variable's string is freed on the next line.
    const std::string value = rb.resval.rstring ? rb.resval.rstring : "";
    icad_free(rb.resval.rstring);
    if (value == SeenClayer())
        return;
    // Noted before the lookup, so a name that matches no layer is tried once and not again until
    // the variable changes.
    SeenClayer() = value;
    // A failed open throws OdError, which AppendToModelSpace catches around its call.
    OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
    const OdDbObjectId id = table->getAt(OdString::fromGbk(value));
    if (!id.isNull())
        db->setCLAYER(id);
}

}  // namespace

void SetClayerVariable(const std::string& gbkName) {
    sds_resbuf rb{};
    rb.restype = RTSTR;
    // The result buffer takes a writable char pointer, hence a local copy of the name.
    std::string name = gbkName;
    rb.resval.rstring = &name[0];
    icedSetVar("CLAYER", &rb);
    // Noting the name here keeps the next append from taking this change for one typed by the
    // user.
    SeenClayer() = gbkName;
}

OdDbDatabase* WorkingDatabase() {
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        icutPrintf(GBK("没有打开的图形。\n"));
    return db;
}

namespace {

// Asks under the icedInitGet bits and keywords until the answer is no
// number too large to be finite.
template <class Ask>
int AskFinite(int initGetBits, const char* keywords, Ask ask, double* result) {
    for (;;) {
        // icedInitGet holds for one question only, so it is set again on each round.
        icedInitGet(initGetBits, keywords);
        double value = 0;
        const int st = ask(&value);
        if (st == RTNORM && !std::isfinite(value)) {
            icutPrintf(GBK("需要数值。\n"));
            continue;
        }
        // The result is written for a real answer only. On Enter, a keyword or Escape the caller's
        // variable keeps its value, and the status tells the caller which it was.
        if (st == RTNORM)
            *result = value;
        return st;
    }
}

}  // namespace

int GetAngle(int initGetBits, const sds_point base, const char* prompt, double* radians, const char* keywords) {
    return AskFinite(initGetBits, keywords, [&](double* v) { return icedGetAngle(base, prompt, v); }, radians);
}

int GetDistance(int initGetBits, const sds_point base, const char* prompt, double* value, const char* keywords) {
    return AskFinite(initGetBits, keywords, [&](double* v) { return icedGetDist(base, prompt, v); }, value);
}

OdGePoint3d UcsToWorld(const sds_point ucsPoint) {
    double w[3];
    session().ucsToWorld(ucsPoint, w, false);
    return OdGePoint3d(w[0], w[1], w[2]);
}

double UcsXAngle() {
    double o[3], x[3], y[3];
    session().ucs(o, x, y);
    // The axis's world Z part is ignored. The result lies between -pi and pi: an X axis of (0,1,0)
    // gives pi/2.
    return std::atan2(x[1], x[0]);
}

OdDbObjectId AppendToModelSpace(OdDbEntity* entity) {
    OdDbDatabase* db = WorkingDatabase();
    if (!db || !entity)
        return OdDbObjectId::kNull;
    try {
        // Must come before setDatabaseDefaults, which puts the entity on the drawing's current
        // layer.
        FollowClayerVariable(db);
        entity->setDatabaseDefaults(db);
        OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return space->appendOdDbEntity(entity);
    } catch (const OdError& e) {
        icutPrintf(GBK("无法添加对象: %s\n"), Utf8ToGbk(e.what()).c_str());
        return OdDbObjectId::kNull;
    }
}

bool EraseEntity(OdDbObjectId id, bool erase) {
    try {
        // The true lets an erased object be opened too, without which erase = false could not
        // bring one back.
        OdDbObjectPtr obj = id.openObject(OdDb::kForWrite, true);
        return obj && obj->erase(erase) == eOk;
    } catch (const OdError&) {
        return false;
    }
}

namespace {

// A layer that cannot be opened counts as not locked, so Refusals::add files such an entity as
// unsupported.
bool OnLockedLayer(const OdDbEntity* e) {
    try {
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(e->layerId().openObject(OdDb::kForRead));
        return !layer.isNull() && layer->isLocked();
    } catch (const OdError&) {
        return false;
    }
}

// The entity's kind as the file names it.
std::string KindName(const OdDbEntity* e) {
    // A raw entity is asked first because it carries its own DXF name; for the others the name
    // comes from their class.
    if (const dxf::OdDbRawEntity* raw = dxf::OdDbRawEntity::cast(e)) return raw->dxfName();
    return e->isA() ? e->isA()->dxfName().toGbk() : std::string();
}

}  // namespace

// Sorts a failed entity under one cause, tested in this order: proxy, locked layer, unsupported. A
// proxy on a locked layer therefore counts as a proxy. An id that does not open counts as
// unsupported, with no kind to name.
void Refusals::add(const OdDbObjectId& id) {
    OdDbObjectPtr o;
    try {
        o = id.openObject(OdDb::kForRead);
    } catch (const OdError&) {
    }
    const OdDbEntity* e = o.isNull() ? nullptr : OdDbEntity::cast(o.get());
    if (const OdDbProxyEntity* proxy = e ? OdDbProxyEntity::cast(e) : nullptr) {
        // The first proxy alone is described, and report uses its kind and module for the whole
        // count.
        if (m_proxies++ == 0) Describe(proxy);
        return;
    }
    if (e && OnLockedLayer(e)) {
        ++m_locked;
        return;
    }
    ++m_unsupported;
    const std::string kind = e ? KindName(e) : std::string();
    if (!kind.empty() && std::find(m_kinds.begin(), m_kinds.end(), kind) == m_kinds.end()) m_kinds.push_back(kind);
}

void Refusals::report(const char* verb) const {
    if (m_locked > 0) icutPrintf(GBK("%d 个对象无法%s（在锁定的图层上）。\n"), m_locked, verb);
    if (m_unsupported > 0) {
        std::string kinds;
        // Puts a colon before the first kind and a separator before each later one. With no kind
        // known the text stays empty and the message still reads.
        for (const std::string& k : m_kinds) kinds += (kinds.empty() ? GBK("：") : GBK("、")) + k;
        icutPrintf(GBK("%d 个对象无法%s（不支持的对象类型%s）。\n"), m_unsupported, verb, kinds.c_str());
    }
    if (m_proxies > 0)
        icutPrintf(GBK("%d 个对象是模块未加载的自定义对象（%s），无法%s；加载 %s 后打开图形即可%s。\n"), m_proxies,
                   m_kind.c_str(), verb, m_module.c_str(), verb);
}

// What the objects are and which module they need, from the class's
// application text "Name|Product: Module what|...": the product, and its
// first word; the class name and the first field when there is none.
void Refusals::Describe(const OdDbProxyEntity* proxy) {
    const std::string app = proxy->applicationDescription().toGbk();
    const std::string key = "Product: ";
    const size_t at = app.find(key);
    if (at != std::string::npos) {
        const size_t from = at + key.size();
        // "Name|Product: Pipes Module what|x" gives the kind "Pipes Module what" and the module
        // "Pipes". Without a closing bar, npos - from still exceeds what is left, so substr takes
        // the rest.
        m_kind = app.substr(from, app.find('|', from) - from);
        m_module = m_kind.substr(0, m_kind.find(' '));
    } else {
        m_kind = proxy->originalClassName().toGbk();
        m_module = app.substr(0, app.find('|'));
    }
    // Reached with empty application text, for example; the message then names the kind in place
    // of a module.
    if (m_module.empty()) m_module = m_kind;
}

namespace {

// A hatch follows its boundary objects only while they go with it: one
// transformed or copied without them no longer does; a copy made with them
// follows their copies. went maps each handle to its copy's (or its own).
void FollowBoundaries(const std::vector<OdDbObjectId>& hatches, const std::map<OdUInt64, OdDbHandle>& went) {
    for (const OdDbObjectId& id : hatches) {
        OdDbEntityPtr e;
        if (oddbOpenOdDbEntity(e, id, OdDb::kForWrite) != eOk) continue;
        OdDbHatch* h = OdDbHatch::cast(e.get());
        if (!h) continue;
        std::vector<OdDbHandle> sources = h->sourceHandles();
        bool all = true;
        for (OdDbHandle& s : sources) {
            const auto at = went.find(s);
            // Once one source is missing, all stays false and the remaining handles are left
            // alone, since the list is then dropped. If 2A and 2B went to 3A and 3B, the hatch
            // gets 3A and 3B; if 2B did not go, it loses its link.
            all = all && at != went.end();
            if (all) s = at->second;
        }
        if (!all || h->setSourceHandles(sources) != eOk) h->removeAssociativity();
    }
}

bool IsAssociativeHatch(const OdDbEntity* e) {
    const OdDbHatch* h = OdDbHatch::cast(e);
    return h && h->isAssociative();
}

}  // namespace

void TransformSet(const sds_name ss, const OdGeMatrix3d& xform, Refusals& refused) {
    sds_name ent;
    std::map<OdUInt64, OdDbHandle> went;
    std::vector<OdDbObjectId> hatches;
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        OdDbEntityPtr e;
        // The tests run in order and stop at the first failure. If the name gives no id, a null
        // one goes to refused.
        if (oddbGetObjectId(id, ent) != eOk || oddbOpenOdDbEntity(e, id, OdDb::kForWrite) != eOk ||
            e->transformBy(xform) != eOk) {
            refused.add(id);
            continue;
        }
        // A transformed entity keeps its handle, so it maps to itself; being in the map is what
        // tells that it moved.
        went[id.getHandle()] = id.getHandle();
        if (IsAssociativeHatch(e.get())) hatches.push_back(id);
    }
    // Waits for the end of the walk, because a boundary may come later in the set than its hatch.
    FollowBoundaries(hatches, went);
}

void CopySet(const sds_name ss, const OdGeMatrix3d& xform, Refusals& refused) {
    sds_name ent;
    std::map<OdUInt64, OdDbHandle> went;
    std::vector<OdDbObjectId> hatches;
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        try {
            OdDbEntityPtr source, copy;
            // Opened for write as a change would be, so a locked layer refuses.
            if (oddbGetObjectId(id, ent) != eOk || oddbOpenOdDbEntity(source, id, OdDb::kForWrite) != eOk ||
                source->getTransformedCopy(xform, copy) != eOk) {
                refused.add(id);
                continue;
            }
            // The owner is read while the source is still open. The copy goes into that same
            // block, which need not be model space.
            const OdDbObjectId owner = source->ownerId();
            source = nullptr;
            OdDbBlockTableRecordPtr space = owner.safeOpenObject(OdDb::kForWrite);
            const OdDbObjectId made = space->appendOdDbEntity(copy.get());
            if (made.isNull()) {
                refused.add(id);
                continue;
            }
            went[id.getHandle()] = made.getHandle();
            // It is the copy that is noted: it still names the source's boundaries until
            // FollowBoundaries swaps in their copies.
            if (IsAssociativeHatch(copy.get())) hatches.push_back(made);
        } catch (const OdError&) {
            // A throw refuses this one entity and the walk goes on.
            refused.add(id);
        }
    }
    FollowBoundaries(hatches, went);
}

}  // namespace cmd
}  // namespace ichost
