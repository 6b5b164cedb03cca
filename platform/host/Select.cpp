// Selection: icedSSGet, icedEntSel, icedDragGen, icedRedraw and double clicks.
#include "host/impl/Select.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "host/AdsName.h"
#include "host/IcDbDoubleClickEdit.h"
#include "host/Session.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/Drawing.h"
#include "host/impl/Editor.h"
#include "host/impl/Names.h"
#include "host/impl/Osnap.h"
#include "host/impl/Prompt.h"
#include "host/impl/ScriptText.h"
#include "host/impl/SelectionSets.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "win/Codepage.h"

namespace ichost {

namespace {


// Finds entities by point, box, fence, keyword or name, and serves the prompts built on that. The
// geometric searches take candidates from a world box, drop those on hidden layers or refused by
// the filter, then test their shapes in the UCS. icedSSGet runs one search directly or collects
// several through interactiveSelection; finishSelection then records the result as the previous
// selection and names a new set. icedEntSel and doubleClickAt use pickAt for a single entity,
// while icedDragGen reads points through a PointSnap and feeds them to a sampler. Typed points
// update the session's last point, from which the next one is parsed.
double pickBoxHalfSize()
{
    const double h = sysVarReal("PICKBOX", 3);
    return h > 0 ? h : 3;
}

// The box grows to hold both points, so the corners may come in any order.
Box2 boxOf(const P2& a, const P2& b)
{
    Box2 box;
    box.add(a);
    box.add(b);
    return box;
}

}  // namespace

// An entity whose layer cannot be read counts as shown, so a bad layer reference does not make it
// unselectable.
bool shown(const OdDbEntity* e)
{
    LookAt look(e->layerId());
    const OdDbLayerTableRecord* layer = OdDbLayerTableRecord::cast(look.object());
    return !layer || (!layer->isOff() && !layer->isFrozen());
}

// shown() asked once per layer for one selection.
class ShownLayers {
public:
    // Opens a layer only the first time it is met: 300 entities on two layers cost two look-ups.
    // Make a new object for each selection, or a layer switched off in between would still count
    // as shown.
    bool operator()(const OdDbEntity* e)
    {
        const void* key = e->layerId().stub();
        for (const auto& v : seen_)
            if (v.first == key)
                return v.second;
        const bool s = shown(e);
        seen_.emplace_back(key, s);
        return s;
    }

private:
    // Searched from the front, which suits a short list of layers; the key is the layer id's stub.
    std::vector<std::pair<const void*, bool>> seen_;
};


// Without a filter the id passes unopened. With one, an id that does not open as an entity fails.
bool passes(const OdDbObjectId& id, const Filter* filter)
{
    if (!filter)
        return true;
    LookAt look(id);
    return look.entity() && filter->matches(look.entity());
}

// With crossing set, an entity need only touch the box; otherwise its whole bounds must lie
// inside. A line from 0,0 to 10,0 against a box from -1,-1 to 5,5 is taken by crossing but not by
// window.
std::vector<OdDbObjectId> selectInBox(const Box2& ucsBox, bool crossing, const Filter* filter)
{
    std::vector<OdDbObjectId> out;
    std::vector<Shape> shapes;
    const double tol = toleranceAt(ucsBox);
    ShownLayers isShown;
    // This first pass only narrows the field: a rotated UCS box covers more when turned into a
    // world box, so the shapes are tested against ucsBox itself below.
    for (const OdDbObjectId& id : entitiesNearWorldBox(ucsBoxToWorld(ucsBox), tol)) {
        LookAt look(id);
        const OdDbEntity* e = look.entity();
        if (!e || !isShown(e) || (filter && !filter->matches(e)))
            continue;
        // The vector is shared by all rounds to save allocations, so it must be emptied or the
        // last entity's shapes would be tested again.
        shapes.clear();
        entityShapes(e, shapes);
        // An entity without shapes has no bounds to compare with the window.
        if (shapes.empty())
            continue;
        if (crossing ? crossesBox(shapes, ucsBox, tol) : ucsBox.contains(boundsOf(shapes), tol))
            out.push_back(id);
    }
    return out;
}

// A fence takes what its segments cross, so fewer than two points select nothing.
std::vector<OdDbObjectId> selectByFence(const std::vector<P2>& fence, const Filter* filter)
{
    std::vector<OdDbObjectId> out;
    if (fence.size() < 2)
        return out;
    // Holds the whole path, so candidates near any segment are offered to crossesFence.
    Box2 ucsBox;
    for (const P2& p : fence)
        ucsBox.add(p);
    std::vector<Shape> shapes;
    const double tol = toleranceAt(ucsBox);
    ShownLayers isShown;
    for (const OdDbObjectId& id : entitiesNearWorldBox(ucsBoxToWorld(ucsBox), tol)) {
        LookAt look(id);
        const OdDbEntity* e = look.entity();
        if (!e || !isShown(e) || (filter && !filter->matches(e)))
            continue;
        shapes.clear();
        entityShapes(e, shapes);
        if (crossesFence(shapes, fence, tol))
            out.push_back(id);
    }
    return out;
}

// h is half the side of the box: p at 10,20 with h of 3 searches from 7,17 to 13,23. Hits keep the
// order of the candidates and are not sorted by distance; pickAt relies on that for ties.
std::vector<Hit> entitiesAt(const P2& p, double h, const Filter* filter)
{
    const Box2 box = boxOf(P2{p.x - h, p.y - h}, P2{p.x + h, p.y + h});
    std::vector<Hit> hits;
    std::vector<Shape> shapes;
    const double tol = toleranceAt(box);
    ShownLayers isShown;
    for (const OdDbObjectId& id : entitiesNearWorldBox(ucsBoxToWorld(box), tol)) {
        LookAt look(id);
        const OdDbEntity* e = look.entity();
        if (!e || !isShown(e) || (filter && !filter->matches(e)))
            continue;
        shapes.clear();
        entityShapes(e, shapes);
        if (crossesBox(shapes, box, tol))
            hits.push_back(Hit{id, distanceTo(shapes, p)});
    }
    return hits;
}

// Returns a null id when nothing lies in the pick box, which callers must test for.
OdDbObjectId pickAt(const P2& p, const Filter* filter)
{
    OdDbObjectId best;
    double bestDistance = 1e300;
    for (const Hit& h : entitiesAt(p, pickBoxHalfSize(), filter)) {
        if (h.distance <= bestDistance) {   // drawing order: a later entity wins a tie
            bestDistance = h.distance;
            best = h.id;
        }
    }
    return best;
}

// Looks at no layer state, so entities on layers that are off or frozen are included, unlike in
// the box, fence and point searches.
std::vector<OdDbObjectId> selectAll(const Filter* filter)
{
    std::vector<OdDbObjectId> out;
    for (const OdDbObjectId& id : modelSpaceEntities())
        if (passes(id, filter))
            out.push_back(id);
    return out;
}

namespace {

P2 p2(const double p[3]) { return P2{p[0], p[1]}; }

// Asks until a point is given; false means the read was cancelled. Setting the last point here
// makes a second corner parse relative to the first.
bool readPoint(const std::string& prompt, double p[3])
{
    for (;;) {
        Answer a;
        if (!session().readAnswer(prompt, a))
            return false;
        double last[3];
        session().lastPoint(last);
        if (a.kind == Answer::kLine && parsePoint(a.line, last, p)) {
            session().setLastPoint(p);
            return true;
        }
        session().newLine();
        session().write("需要点。\n");
    }
}

// The interactive selection: answers until Enter. RTNORM, RTCAN.
int interactiveSelection(const Filter* filter, std::vector<OdDbObjectId>& chosen, bool single)
{
    // Holds the same ids as chosen. This set answers membership quickly while chosen keeps the
    // picking order, so both must change together.
    std::unordered_set<OdDbObjectId> members;
    bool removing = false;
    bool quiet = false;   // a fed answer under CMDECHO 0: its counts are not echoed either
    // Adds or removes depending on the current mode. The found count includes entities already
    // chosen, the total does not: with 3 chosen, a window over 2 of which 1 is new reports 2 found
    // and 4 in total.
    auto addAll = [&](const std::vector<OdDbObjectId>& ids) {
        int n = 0;
        for (const OdDbObjectId& id : ids) {
            if (removing) {
                // Only members are removed, so the find that follows always has something to find.
                if (members.erase(id)) {
                    chosen.erase(std::find(chosen.begin(), chosen.end(), id));
                    ++n;
                }
            } else if (members.insert(id).second) {
                chosen.push_back(id);
                ++n;
            }
        }
        if (quiet)
            return;
        session().newLine();
        if (ids.empty())
            session().write("未找到对象。\n");
        else if (removing)
            session().write("删除 " + std::to_string(n) + " 个，总计 " + std::to_string(chosen.size()) + " 个\n");
        else
            session().write("找到 " + std::to_string(ids.size()) + " 个，总计 " + std::to_string(chosen.size()) + " 个\n");
    };
    for (;;) {
        Answer a;
        // Cancelling drops everything picked so far: icedSSGet returns before finishSelection, and
        // the previous selection stays as it was.
        if (!session().readAnswer(removing ? "\n删除对象: " : "\n选择对象: ", a))
            return RTCAN;
        quiet = a.fed && sysVarInt("CMDECHO", 1) == 0;
        if (a.kind == Answer::kEntity) {
            const OdDbObjectId id = idOfName(a.name);
            // A null or filtered id goes in as an empty list, not skipped, so that addAll still
            // reports that nothing was found.
            addAll(!id.isNull() && passes(id, filter) ? std::vector<OdDbObjectId>{id} : std::vector<OdDbObjectId>{});
            if (single) return RTNORM;
            continue;
        }
        if (a.kind == Answer::kSelectionSet) {
            std::vector<OdDbObjectId> ids;
            // An unknown set name gives no members and ends in the same message as an empty set.
            if (const std::vector<OdDbObjectId>* m = selectionSetMembers(a.name))
                for (const OdDbObjectId& id : *m)
                    if (passes(id, filter)) ids.push_back(id);
            addAll(ids);
            if (single) return RTNORM;
            continue;
        }
        const std::string line = trim(a.line);
        // Enter ends the selection normally, even with nothing chosen; finishSelection turns that
        // into RTERROR.
        if (line.empty())
            return RTNORM;
        const std::vector<std::string> w = words(line);
        const std::string key = upper(w[0]);
        double last[3], p[3];
        session().lastPoint(last);
        // A point is tried before the keywords, and only for a single word, so "W 0,0 5,5" goes on
        // to the window branch.
        if (w.size() == 1 && parsePoint(line, last, p)) {
            session().setLastPoint(p);
            const OdDbObjectId id = pickAt(p2(p), filter);
            addAll(id.isNull() ? std::vector<OdDbObjectId>{} : std::vector<OdDbObjectId>{id});
        } else if (key == "W" || key == "C") {
            double c1[3], c2[3];
            bool ok;
            if (w.size() == 3) {
                // The second corner is parsed with the first as its base, as when the corners are
                // prompted for.
                ok = parsePoint(w[1], last, c1) && parsePoint(w[2], c1, c2);
            } else if (w.size() == 1) {
                // Escape at a corner ends the whole selection, as at the selection prompt.
                if (!readPoint("\n指定第一个角点: ", c1) || !readPoint("\n指定对角点: ", c2))
                    return RTCAN;
                ok = true;
            } else {
                ok = false;
            }
            if (!ok) {
                session().newLine();
                session().write("窗口需要两个角点: " + key + " x1,y1 x2,y2\n");
                continue;
            }
            session().setLastPoint(c2);
            addAll(selectInBox(boxOf(p2(c1), p2(c2)), key == "C", filter));
        } else if (key == "F") {
            std::vector<P2> fence;
            bool ok = true;
            // Moves along with the fence so that each point is parsed from the one before it, the
            // first from the last point.
            double prev[3] = {last[0], last[1], last[2]};
            for (std::size_t i = 1; i < w.size() && ok; ++i) {
                ok = parsePoint(w[i], prev, p);
                if (ok) {
                    fence.push_back(p2(p));
                    std::memcpy(prev, p, sizeof prev);
                }
            }
            // F alone asks for the points; F with points on its line never prompts.
            if (ok && w.size() == 1) {
                // Points one per line until Enter.
                for (;;) {
                    Answer pa;
                    if (!session().readAnswer(fence.empty() ? "\n指定第一个栏选点: " : "\n指定下一个栏选点: ", pa))
                        return RTCAN;
                    if (pa.kind == Answer::kLine && trim(pa.line).empty())
                        break;
                    if (pa.kind == Answer::kLine && parsePoint(pa.line, prev, p)) {
                        fence.push_back(p2(p));
                        std::memcpy(prev, p, sizeof prev);
                    } else {
                        session().newLine();
                        session().write("需要点。\n");
                    }
                }
            }
            // Covers both ways of entry: a bad point on the line, or Enter before the second
            // point.
            if (!ok || fence.size() < 2) {
                session().newLine();
                session().write("栏选需要至少两个点: F x1,y1 x2,y2 ...\n");
                continue;
            }
            // By now prev holds the final fence point.
            session().setLastPoint(prev);
            addAll(selectByFence(fence, filter));
        } else if (key == "ALL" && w.size() == 1) {
            addAll(selectAll(filter));
        } else if (key == "L" && w.size() == 1) {
            const OdDbObjectId last = lastModelSpaceEntity();
            std::vector<OdDbObjectId> one;
            if (!last.isNull() && passes(last, filter))
                one.push_back(last);
            addAll(one);
        } else if (key == "P" && w.size() == 1) {
            std::vector<OdDbObjectId> ids;
            // The previous selection may be older than an erase, so erased entities are passed
            // over.
            for (const OdDbObjectId& id : previousSelection())
                if (!id.isErased() && passes(id, filter)) ids.push_back(id);
            addAll(ids);
        } else if (key == "R" && w.size() == 1) {
            // Stays in force for later answers until A is given. Switching mode is not a pick, so
            // it does not end a single selection.
            removing = true;
            continue;
        } else if (key == "A" && w.size() == 1) {
            removing = false;
            continue;
        } else {
            session().newLine();
            session().write("*无效选择*\n需要点或 窗口(W)/窗交(C)/栏选(F)/全部(ALL)/上一个(L)/上一个选择集(P)/删除(R)/添加(A)\n");
            continue;
        }
        // One accepted answer ends a single selection even if it found nothing. Invalid answers
        // have looped back before this.
        if (single)
            return RTNORM;
    }
}

// An empty result is RTERROR, and it leaves the previous selection in place for a later P.
int finishSelection(const std::vector<OdDbObjectId>& ids, sds_name ss)
{
    if (ids.empty())
        return RTERROR;
    setPreviousSelection(ids);
    makeSelectionSet(ids, ss);
    return RTNORM;
}

}  // namespace
}  // namespace ichost

using namespace ichost;

int icedSSGet(const char* mode, const void* pt1, const void* pt2, const sds_resbuf* filterList, sds_name ss)
{
    if (!ss)
        return RTERROR;
    // Cleared before anything can fail, so on every error the caller is left with a null name.
    ss[0] = ss[1] = 0;
    std::shared_ptr<const Filter> filter;
    if (filterList) {
        std::string error;
        filter = Filter::compileOrReuse(filterList, error);
        if (!filter) {
            session().newLine();
            session().write("选择过滤器无效: " + error + "\n");
            return RTERROR;
        }
    }
    std::string m = mode ? upper(trim(mode)) : std::string();
    // Drops prefix characters in any number or order: "._w" is read as W.
    while (!m.empty() && (m[0] == '_' || m[0] == '.'))
        m.erase(0, 1);
    std::vector<OdDbObjectId> ids;
    // Only these two modes talk to the user; the others work from the arguments alone.
    if (m.empty() || m == ":S") {
        const int st = interactiveSelection(filter.get(), ids, m == ":S");
        if (st != RTNORM)
            return st;
    } else if (m == "W" || m == "C") {
        // W and C read pt1 and pt2 as arrays of doubles in UCS coordinates, of which x and y are
        // used.
        if (!pt1 || !pt2)
            return RTERROR;
        const double* a = static_cast<const double*>(pt1);
        const double* b = static_cast<const double*>(pt2);
        Box2 box;
        box.add(P2{a[0], a[1]});
        box.add(P2{b[0], b[1]});
        ids = selectInBox(box, m == "C", filter.get());
    } else if (m == "F") {
        std::vector<P2> fence;
        // For a fence, pt1 is a chain of result buffers instead. Items that are not points are
        // passed over, and a null pt1 yields no points and so RTERROR.
        for (const sds_resbuf* rb = static_cast<const sds_resbuf*>(pt1); rb; rb = rb->rbnext)
            if (rb->restype == RTPOINT || rb->restype == RT3DPOINT)
                fence.push_back(P2{rb->resval.rpoint[0], rb->resval.rpoint[1]});
        if (fence.size() < 2)
            return RTERROR;
        ids = selectByFence(fence, filter.get());
    } else if (m == "X") {
        ids = selectAll(filter.get());
    } else if (m == "L") {
        const OdDbObjectId last = lastModelSpaceEntity();
        if (!last.isNull() && passes(last, filter.get()))
            ids.push_back(last);
    } else if (m == "P") {
        for (const OdDbObjectId& id : previousSelection())
            if (!id.isErased() && passes(id, filter.get()))
                ids.push_back(id);
    } else if (m == ":E") {
        // Picks at pt1 with the pick box, without a prompt; a miss ends as an empty selection.
        if (!pt1)
            return RTERROR;
        const double* a = static_cast<const double*>(pt1);
        const OdDbObjectId id = pickAt(P2{a[0], a[1]}, filter.get());
        if (!id.isNull())
            ids.push_back(id);
    } else {
        return RTERROR;
    }
    return finishSelection(ids, ss);
}

// An answer that is no point or entity is refused and asked again, but a point that hits nothing
// ends the call with RTERROR. Both outputs are optional.
int icedEntSel(const char* prompt, sds_name entity, sds_point pickPoint)
{
    // Cleared first, so cancel, Enter, a keyword or a miss leaves a null name.
    if (entity)
        entity[0] = entity[1] = 0;
    InputCall call;
    for (;;) {
        Answer a;
        switch (call.read(gbkPrompt(prompt, "选择对象: "), a)) {
        case Read::kCancel: return RTCAN;
        case Read::kEmpty: return RTNONE;
        case Read::kKeyword: return RTKWORD;
        case Read::kValue: break;
        }
        double last[3], p[3];
        session().lastPoint(last);
        OdDbObjectId id;
        if (a.kind == Answer::kEntity) {
            id = idOfName(a.name);
            // An entity given by name brings no pick point, so the last point stands in for it.
            std::memcpy(p, last, sizeof p);
        } else if (a.kind == Answer::kLine && parsePoint(a.line, last, p)) {
            // Set before the pick, so the point becomes the last point even if nothing is there.
            session().setLastPoint(p);
            id = pickAt(P2{p[0], p[1]}, nullptr);
        } else {
            call.reject("需要点。");
            continue;
        }
        if (id.isNull()) {
            session().newLine();
            session().write("未找到对象。\n");
            return RTERROR;
        }
        if (entity)
            nameOfId(id, entity);
        if (pickPoint)
            std::memcpy(pickPoint, p, sizeof(sds_point));
        return RTNORM;
    }
}

int icedRedraw(const sds_name entity, int mode)
{
    // A null name clears the temporary vectors whatever the mode is.
    if (isNullName(entity)) {
        session().clearTempVectors();
        return RTNORM;
    }
    if (mode < 1 || mode > 4)
        return RTERROR;
    // The name may belong to an entity or to a selection set; it is refused only when it is
    // neither.
    if (idOfName(entity).isNull() && !selectionSetMembers(entity))
        return RTERROR;
    return RTNORM;
}

int icedDragGen(const sds_name ss, const char* prompt, int, IcDragSampler sampler, sds_point result)
{
    if (!selectionSetMembers(ss) || !result)
        return RTERROR;
    // Outside the loop so that a snap named before a move still holds for the click.
    PointSnap snap;
    // Tied to this function's scope, so each return ends the drag.
    Session::DragScope scope(session());
    for (;;) {
        double p[3];
        const DragAnswer got = readDragAnswer(gbkPrompt(prompt, "指定点: "), snap, p);
        if (got == DragAnswer::kCancel)
            return RTCAN;
        if (got == DragAnswer::kEnter)
            return RTNONE;
        const bool moving = got == DragAnswer::kMove;
        // Reset to identity for each point, so one call of the sampler does not see what the last
        // one left.
        sds_matrix m;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m[i][j] = i == j ? 1.0 : 0.0;
        // Called for moves and for the click alike, so the last point the sampler sees is the one
        // returned.
        if (sampler)
            sampler(p, m);
        if (!moving) {
            session().setLastPoint(p);
            std::memcpy(result, p, sizeof(sds_point));
            return RTNORM;
        }
    }
}

namespace ichost {

// Runs the handler in two steps: startEdit with the entity open for read, finishEdit once it is
// released. If startEdit throws, finishEdit is not called.
int doubleClickAt(const double ucsPoint[3])
{
    const OdDbObjectId id = pickAt(P2{ucsPoint[0], ucsPoint[1]}, nullptr);
    if (id.isNull()) {
        session().newLine();
        session().write("未找到对象。\n");
        return RTERROR;
    }
    double world[3];
    // pickAt works in UCS coordinates, but the handler is given the world point.
    session().ucsToWorld(ucsPoint, world, false);
    // Declared outside the inner block because it must outlive the opened entity, which that block
    // releases.
    IcDbDoubleClickEditPtr handler;
    {
        OdDbObjectPtr obj;
        if (id.openObject(obj, OdDb::kForRead) != eOk)
            return RTERROR;
        OdDbEntity* e = OdDbEntity::cast(obj.get());
        if (!e)
            return RTERROR;
        OdRxObject* x = e->queryX(IcDbDoubleClickEdit::desc());
        if (!x) {
            session().newLine();
            session().write("该对象没有双击编辑。\n");
            return RTERROR;
        }
        // Attaching takes over the reference queryX handed out; adding another would leak the
        // handler.
        handler = IcDbDoubleClickEditPtr(static_cast<IcDbDoubleClickEdit*>(x), kOdRxObjAttach);
        // Handlers may come from other modules, so whatever they throw becomes a message and
        // RTERROR here.
        try {
            handler->startEdit(e, OdGePoint3d(world[0], world[1], world[2]));
        } catch (...) {
            session().newLine();
            session().write("双击编辑出错。\n");
            return RTERROR;
        }
    }
    try {
        handler->finishEdit();
    } catch (...) {
        session().newLine();
        session().write("双击编辑出错。\n");
        return RTERROR;
    }
    return RTNORM;
}

}  // namespace ichost
