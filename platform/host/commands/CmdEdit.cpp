// Editing commands: MOVE, ERASE and UNDO (mark and back).
#include <cstring>
#include <string>

#include "host/AdsName.h"
#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbProxyEntity.h"
#include "oddb/OdError.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

void Displacement(const double ucsFrom[3], const double ucsTo[3], double world[3]) {
    const double d[3] = {ucsTo[0] - ucsFrom[0], ucsTo[1] - ucsFrom[1], ucsTo[2] - ucsFrom[2]};
    session().ucsToWorld(d, world, true);
}

// The entities a command could not change: custom objects kept as proxies
// because their module is not loaded, and the others (on a locked layer).
class Refusals {
public:
    void add(const OdDbObjectId& id) {
        OdDbObjectPtr o;
        try {
            o = id.openObject(OdDb::kForRead);
        } catch (const OdError&) {
        }
        const OdDbProxyEntity* proxy = o.isNull() ? nullptr : OdDbProxyEntity::cast(o.get());
        if (!proxy) {
            ++m_locked;
            return;
        }
        if (m_proxies++ == 0) Describe(proxy);
    }
    // verb: the GBK action ("移动", "删除").
    void report(const char* lockedFormat, const char* verb) const {
        if (m_locked > 0) icutPrintf(lockedFormat, m_locked);
        if (m_proxies > 0)
            icutPrintf(GBK("%d 个对象是模块未加载的自定义对象（%s），无法%s；加载 %s 后打开图形即可%s。\n"), m_proxies,
                       m_kind.c_str(), verb, m_module.c_str(), verb);
    }

private:
    // What the objects are and which module they need, from the class's
    // application text "Name|Product: Module what|...": the product, and its
    // first word; the class name and the first field when there is none.
    void Describe(const OdDbProxyEntity* proxy) {
        const std::string app = proxy->applicationDescription().toGbk();
        const std::string key = "Product: ";
        const size_t at = app.find(key);
        if (at != std::string::npos) {
            const size_t from = at + key.size();
            m_kind = app.substr(from, app.find('|', from) - from);
            m_module = m_kind.substr(0, m_kind.find(' '));
        } else {
            m_kind = proxy->originalClassName().toGbk();
            m_module = app.substr(0, app.find('|'));
        }
        if (m_module.empty()) m_module = m_kind;
    }

    int m_locked = 0, m_proxies = 0;
    std::string m_kind, m_module;
};

// Applies the transform to every entity of the set, noting those that could
// not be changed.
void TransformSet(const sds_name ss, const OdGeMatrix3d& xform, Refusals& refused) {
    sds_name ent;
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        OdDbEntityPtr e;
        if (oddbGetObjectId(id, ent) != eOk || oddbOpenOdDbEntity(e, id, OdDb::kForWrite) != eOk ||
            e->transformBy(xform) != eOk)
            refused.add(id);
    }
}

}  // namespace

void move() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    sds_point base, to;
    if (icedGetPoint(nullptr, GBK("指定基点: "), base) == RTNORM) {
        // The drag reads the cursor moves and the click; the command moves
        // the set itself, so it can report what would not move.
        const int st = icedDragGen(ss, GBK("指定第二个点或 <使用第一个点作为位移>: "), 0, nullptr, to);
        double w[3] = {0, 0, 0};
        if (st == RTNORM) {
            Displacement(base, to, w);
        } else if (st == RTNONE) {
            const double origin[3] = {0, 0, 0};
            Displacement(origin, base, w);  // the base point is the displacement
        }
        if (st == RTNORM || st == RTNONE) {
            OdGeMatrix3d xform;
            xform.setToTranslation(OdGeVector3d(w[0], w[1], w[2]));
            Refusals refused;
            TransformSet(ss, xform, refused);
            refused.report(GBK("%d 个对象无法移动（可能在锁定的图层上）。\n"), GBK("移动"));
        }
    }
    icedSSFree(ss);
}

void erase() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    Refusals refused;
    sds_name ent;
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        if (oddbGetObjectId(id, ent) != eOk || !EraseEntity(id)) refused.add(id);
    }
    icedSSFree(ss);
    refused.report(GBK("%d 个对象无法删除（可能在锁定的图层上）。\n"), GBK("删除"));
}

void undo() {
    OdDbDatabase* db = WorkingDatabase();
    if (!db)
        return;
    icedInitGet(0, "Mark Back");
    char kw[512] = "";
    const int st = icedGetKword(GBK("输入选项 [标记(M)/后退(B)]: "), kw);
    if (st != RTNORM || kw[0] == '\0')
        return;
    if (std::strcmp(kw, "Mark") == 0) {
        db->setUndoMark();
        return;
    }
    const bool hadMark = db->hasUndoMark();
    db->undoBack();
    if (!hadMark)
        icutPrintf(GBK("已放弃所有操作。\n"));
}

}  // namespace cmd
}  // namespace ichost
