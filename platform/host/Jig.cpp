// The drag jig: a loop of answers, each sampled and shown until a click.
#include "host/IcEdJig.h"

#include <cmath>
#include <cstring>

#include "host/Session.h"
#include "host/impl/Drawing.h"
#include "host/impl/Osnap.h"
#include "host/impl/ScriptText.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "win/Codepage.h"

using namespace ichost;

// Runs a drag as a loop of answers: each point becomes a world cursor position, the derived
// class's sampler fetches it through the acquire methods, and update follows a sample that
// answered kNormal. Points are parsed, snapped and flattened in the UCS and then stored in cursor_
// in world coordinates. acquirePoint copies cursor_ to sampled_, which is how the next sample
// knows whether the cursor moved. Prompt, controls and keywords are read anew on each turn, so
// sampler may change them during the drag.
IcEdJig::IcEdJig()
    : controls_(static_cast<UserInputControls>(0)), cursor_{0, 0, 0}, sampled_{0, 0, 0}, haveSample_(false),
      final_(false)
{
}

IcEdJig::~IcEdJig() = default;

void IcEdJig::setUserInputControls(UserInputControls controls) { controls_ = controls; }
void IcEdJig::setDispPrompt(const char* prompt) { prompt_ = prompt ? prompt : ""; }
void IcEdJig::setKeywordList(const char* keywords) { keywords_ = keywords ? keywords : ""; }

IcEdJig::DragStatus IcEdJig::drag()
{
    Session::DragScope scope(session());
    // Lets a jig that is dragged a second time get its early first sample again.
    haveSample_ = false;
    // The cursor stands at the last point until the first move.
    double start[3];
    session().lastPoint(start);
    session().ucsToWorld(start, cursor_, false);
    PointSnap snap;
    for (;;) {
        const std::string prompt = prompt_.empty() ? std::string("\n指定点: ") : GbkToUtf8(prompt_);
        Answer a;
        session().setPromptKeywords("move " + GbkToUtf8(keywords_));
        const bool got = session().readAnswer(prompt, a);
        session().setPromptKeywords(std::string());
        if (!got)
            return kCancel;
        if (a.kind != Answer::kLine) {
            session().newLine();
            session().write("需要点。\n");
            continue;
        }
        std::string line = trim(a.line);
        // "move 3,4" only shifts the cursor; the same point without "move" is a click and ends the
        // drag.
        const bool moving = startsWithNoCase(line, "move ");
        if (moving)
            line = trim(line.substr(5));
        double last[3], p[3];
        session().lastPoint(last);
        bool isPoint = parsePoint(line, last, p);
        // A point answer skips this because it is sampled further down. Only acquirePoint sets
        // haveSample_, so a sampler that has acquired nothing is called here again.
        if (!isPoint && !haveSample_) {
            // A host samples the cursor as soon as the drag starts, so the
            // jig's input controls and keywords hold for its first answer.
            final_ = false;
            const DragStatus st = sampler();
            if (st == kNormal)
                update();
            if (st == kCancel)
                return kCancel;
        }
        if (!moving && line.empty()) {
            if (controls_ & kNullResponseAccepted)
                return kNull;
            session().newLine();
            session().write("需要点。\n");
            continue;
        }
        const std::vector<std::string> kws = words(keywords_);
        // The position in the list picks the status: the second keyword answers kKW2. The enum
        // stops at kKW9, hence the limit of nine. Whole words are needed here, in any case.
        for (std::size_t i = 0; i < kws.size() && i < 9; ++i)
            if (equalsNoCase(Utf8ToGbk(line), kws[i]))
                return static_cast<DragStatus>(kKW1 + static_cast<int>(i));
        if (!moving && snap.takesKind(a))
            continue;
        if (!moving && !isPoint) {
            line = trim(a.line);   // the point after a snap kind on the same line
            isPoint = parsePoint(line, last, p);
        }
        if (!isPoint) {
            session().newLine();
            session().write("需要点。\n");
            continue;
        }
        if (snap.apply(a, p, !moving) == PointSnap::kMissed)
            continue;
        // Has to come before the conversion; afterwards Z would be the world's.
        if (!(controls_ & kAccept3dCoordinates))
            p[2] = 0;   // onto the UCS plane
        // cursor_ and final_ must both be set before sampler runs, since acquirePoint reads them.
        session().ucsToWorld(p, cursor_, false);
        final_ = !moving;
        const DragStatus st = sampler();
        if (st == kNormal)
            update();
        if (st == kCancel)
            return kCancel;
        // A click ends the drag even if its sample answered something other than kNormal; only
        // kCancel, handled above, overrides it.
        if (!moving) {
            if (!(controls_ & kDontUpdateLastPoint))
                session().setLastPoint(p);
            return kNormal;
        }
    }
}

IcEdJig::DragStatus IcEdJig::acquirePoint(OdGePoint3d& point)
{
    // Compared before sampled_ is overwritten, or every sample would look unchanged.
    const bool same = haveSample_ && std::memcmp(cursor_, sampled_, sizeof cursor_) == 0;
    std::memcpy(sampled_, cursor_, sizeof cursor_);
    haveSample_ = true;
    point.set(cursor_[0], cursor_[1], cursor_[2]);
    // A click where the cursor already stands still answers kNormal, so drag calls update for the
    // final point.
    return same && !final_ ? kNoChange : kNormal;
}

IcEdJig::DragStatus IcEdJig::acquirePoint(OdGePoint3d& point, const OdGePoint3d& basePoint)
{
    const DragStatus st = acquirePoint(point);
    // Ortho changes only the point handed out. sampled_ and the status follow the free cursor, so
    // a move may answer kNormal and still give the same point.
    if ((controls_ & kGovernedByOrthoMode) && sysVarInt("ORTHOMODE") != 0) {
        // Ortho in the UCS: keep the larger of the two offsets from the base.
        const double w[3] = {point.x, point.y, point.z}, b[3] = {basePoint.x, basePoint.y, basePoint.z};
        double u[3], ub[3];
        session().worldToUcs(w, u, false);
        session().worldToUcs(b, ub, false);
        if (std::fabs(u[0] - ub[0]) >= std::fabs(u[1] - ub[1]))
            u[1] = ub[1];
        else
            u[0] = ub[0];
        double r[3];
        session().ucsToWorld(u, r, false);
        point.set(r[0], r[1], r[2]);
    }
    return st;
}

IcEdJig::DragStatus IcEdJig::acquireDist(double& distance)
{
    OdGePoint3d p;
    const DragStatus st = acquirePoint(p);
    double last[3], w[3];
    // The last point is kept in UCS coordinates and the sample is in world ones, so it is
    // converted before measuring.
    session().lastPoint(last);
    session().ucsToWorld(last, w, false);
    distance = std::sqrt((p.x - w[0]) * (p.x - w[0]) + (p.y - w[1]) * (p.y - w[1]) + (p.z - w[2]) * (p.z - w[2]));
    return st;
}

IcEdJig::DragStatus IcEdJig::acquireAngle(double& angle)
{
    OdGePoint3d p;
    const DragStatus st = acquirePoint(p);
    double last[3], w[3];
    session().lastPoint(last);
    session().ucsToWorld(last, w, false);
    angle = std::atan2(p.y - w[1], p.x - w[0]);
    // Moves the range of atan2 from 0 upwards: straight down, -pi/2, becomes 3 pi/2.
    if (angle < 0)
        angle += 2 * M_PI;
    return st;
}

int IcEdJig::append()
{
    OdDbEntity* e = entity();
    OdDbDatabase* db = workingDatabase();
    if (!e || !db)
        return -1;
    try {
        OdDbObjectPtr obj;
        if (db->getModelSpaceId().openObject(obj, OdDb::kForWrite) != eOk)
            return -1;
        OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(obj.get());
        // If this or an earlier step fails, e has not been appended and the database does not own
        // it.
        if (!ms || ms->appendOdDbEntity(e).isNull())
            return -1;
        e->close();
    } catch (const OdError&) {
        return -1;
    }
    return 0;
}
