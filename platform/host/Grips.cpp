// Grip editing at the command prompt: `grip x,y` takes the grip nearest the
// point, the answers after it say where the grip goes (`move x,y` drags it,
// a point puts it down, Escape or Enter leaves the entity as it was). The
// entity's getGripPoints and moveGripPointsAt do the work.
#include <cmath>
#include <string>
#include <vector>

#include "host/Session.h"
#include "host/impl/Drawing.h"
#include "host/impl/Editor.h"
#include "host/impl/Osnap.h"
#include "host/impl/ScriptText.h"
#include "host/impl/Select.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbEntity.h"

namespace ichost {

namespace {

struct Grip {
    OdDbObjectId id;
    int index = -1;
    OdGePoint3d world;
};

// The grip nearest the UCS point within the pick box, of any shown entity.
Grip gripNear(const P2& at)
{
    double h = sysVarReal("PICKBOX", 3);
    if (!(h > 0))
        h = 3;
    Box2 box;
    box.add(P2{at.x - h, at.y - h});
    box.add(P2{at.x + h, at.y + h});
    Grip best;
    double bestDistance = 1e300;
    for (const OdDbObjectId& id : entitiesNearWorldBox(ucsBoxToWorld(box), toleranceAt(box))) {
        LookAt look(id);
        const OdDbEntity* e = look.entity();
        OdGePoint3dArray grips;
        OdDbIntArray modes, geomIds;
        if (!e || !shown(e) || e->getGripPoints(grips, modes, geomIds) != eOk)
            continue;
        for (unsigned k = 0; k < grips.size(); ++k) {
            const double w[3] = {grips[k].x, grips[k].y, grips[k].z};
            double u[3];
            session().worldToUcs(w, u, false);
            const double dx = u[0] - at.x, dy = u[1] - at.y;
            if (!(std::fabs(dx) <= h && std::fabs(dy) <= h))
                continue;
            const double d = std::hypot(dx, dy);
            if (d <= bestDistance) {   // drawing order: a later entity wins a tie
                bestDistance = d;
                best = Grip{id, static_cast<int>(k), grips[k]};
            }
        }
    }
    return best;
}

// The fields of an entity and of its attributes, to put back as they were
// before the grip moved.
class SavedFields {
public:
    explicit SavedFields(const OdDbObjectId& id)
    {
        save(id);
        LookAt look(id);
        if (const OdDbBlockReference* r = OdDbBlockReference::cast(look.object()))
            for (const OdDbObjectId& a : r->attributeIds())
                save(a);
    }
    void restore() const
    {
        for (const Saved& s : saved_) {
            OdDbObjectPtr obj;
            if (s.id.openObject(obj, OdDb::kForWrite) != eOk)
                continue;
            obj->assertWriteEnabled();
            OdDbMemoryFiler filer(s.id.database(), OdDbDwgFiler::kUndoFiler);
            filer.setBuffer(s.bytes);
            obj->dwgInFields(&filer);
        }
    }

private:
    struct Saved {
        OdDbObjectId id;
        std::string bytes;
    };
    void save(const OdDbObjectId& id)
    {
        LookAt look(id);
        if (!look.object())
            return;
        OdDbMemoryFiler filer(id.database(), OdDbDwgFiler::kUndoFiler);
        look.object()->dwgOutFields(&filer);
        saved_.push_back(Saved{id, filer.buffer()});
    }
    std::vector<Saved> saved_;
};

// The entity as it was, with its grip moved by the offset.
bool moveGrip(const Grip& grip, const SavedFields& saved, const OdGeVector3d& offset)
{
    saved.restore();
    OdDbObjectPtr obj;
    if (grip.id.openObject(obj, OdDb::kForWrite) != eOk)
        return false;
    OdDbEntity* e = OdDbEntity::cast(obj.get());
    OdDbIntArray indices;
    indices.append(grip.index);
    return e && e->moveGripPointsAt(indices, offset) == eOk;
}

}  // namespace

int gripEditAt(const double ucsPoint[3])
{
    const Grip grip = gripNear(P2{ucsPoint[0], ucsPoint[1]});
    if (grip.id.isNull()) {
        session().newLine();
        session().write("未找到夹点。\n");
        return RTERROR;
    }
    {
        OdDbObjectPtr obj;
        if (grip.id.openObject(obj, OdDb::kForWrite) != eOk) {
            session().newLine();
            session().write("该对象在锁定的图层上，不能移动它的夹点。\n");
            return RTERROR;
        }
    }
    if (OdDbDatabase* db = grip.id.database())
        db->startUndoRecord();   // the grip edit is one undo step
    const SavedFields saved(grip.id);
    {
        // Relative answers (`@dx,dy`) count from the grip.
        const double w[3] = {grip.world.x, grip.world.y, grip.world.z};
        double u[3];
        session().worldToUcs(w, u, false);
        session().setLastPoint(u);
    }
    session().newLine();
    session().write("** 拉伸 **\n");
    PointSnap snap;
    Session::DragScope scope(session());
    for (;;) {
        double p[3];
        const DragAnswer got = readDragAnswer("指定拉伸点: ", snap, p);
        if (got == DragAnswer::kCancel || got == DragAnswer::kEnter) {
            saved.restore();
            return got == DragAnswer::kCancel ? RTCAN : RTNONE;
        }
        const bool moving = got == DragAnswer::kMove;
        double w[3];
        session().ucsToWorld(p, w, false);
        const bool moved = moveGrip(grip, saved, OdGePoint3d(w[0], w[1], w[2]) - grip.world);
        if (!moving) {
            session().setLastPoint(p);
            if (!moved) {
                session().newLine();
                session().write("夹点无法移到该点。\n");
                saved.restore();
                return RTERROR;
            }
            return RTNORM;
        }
    }
}

}  // namespace ichost
