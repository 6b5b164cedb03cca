// Drawing one slab label: one text measurement, one text and the arrow, as on
// every regeneration and on every mouse move of the placement drag.
#include <benchmark/benchmark.h>

#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/gi/OdGiWorldDraw.h"
#include "slabtag/AcSlabtag.h"

namespace {

// A display that only counts what it is given.
class CountingDraw : public OdGiWorldDraw, OdGiWorldGeometry, OdGiSubEntityTraits, OdGiContext {
public:
    explicit CountingDraw(OdDbDatabase* db) : m_db(db) {}
    // Runs on across calls and is never set back to zero here, so a reader has to divide it by the
    // number of draws.
    long primitives = 0;

    // The display is its own geometry, traits and context: these const accessors hand out the same
    // object as mutable, so the counts and traits set through them land in this one instance. The
    // casts are defined only while the instance itself is not const, as in DrawOneLabel.
    OdGiWorldGeometry& geometry() const override { return const_cast<CountingDraw&>(*this); }
    OdGiSubEntityTraits& subEntityTraits() const override { return const_cast<CountingDraw&>(*this); }
    OdGiContext* context() const override { return const_cast<CountingDraw*>(this); }
    OdGiRegenType regenType() const override { return kOdGiStandardDisplay; }
    bool regenAbort() const override { return false; }
    bool isDragging() const override { return true; }
    double deviation(OdGiDeviationType, const OdGePoint3d&) const override { return 0.0; }
    OdDbDatabase* database() const override { return m_db; }

    // The traits are stored, not applied, so code that reads a trait back while drawing gets the
    // value last set. They also carry over from one draw to the next.
    void setColor(std::uint16_t c) override { m_color = c; }
    std::uint16_t color() const override { return m_color; }
    void setTrueColor(const OdCmColor& c) override { m_trueColor = c; }
    OdCmColor trueColor() const override { return m_trueColor; }
    void setLayer(const OdDbObjectId& id) override { m_layer = id; }
    OdDbObjectId layer() const override { return m_layer; }
    void setLineType(const OdDbObjectId& id) override { m_lineType = id; }
    OdDbObjectId lineType() const override { return m_lineType; }
    void setFillType(OdGiFillType f) override { m_fill = f; }
    OdGiFillType fillType() const override { return m_fill; }

    // Each call adds one whatever its size: a polyline of 50 points counts the same as a circle.
    void circle(const OdGePoint3d&, double, const OdGeVector3d&) override { ++primitives; }
    void circularArc(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double,
                     OdGiArcType) override {
        ++primitives;
    }
    void polyline(std::int32_t, const OdGePoint3d*, const OdGeVector3d*) override { ++primitives; }
    void polygon(std::int32_t, const OdGePoint3d*) override { ++primitives; }
    void xline(const OdGePoint3d&, const OdGePoint3d&) override { ++primitives; }
    void ray(const OdGePoint3d&, const OdGePoint3d&) override { ++primitives; }
    void text(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
              const OdString&) override {
        ++primitives;
    }
    void text(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdString&, std::int32_t, bool,
              const OdGiTextStyle*) override {
        ++primitives;
    }

private:
    // Not owned; the database must outlive the display.
    OdDbDatabase* m_db;
    std::uint16_t m_color = 256;
    OdCmColor m_trueColor;
    OdDbObjectId m_layer, m_lineType;
    OdGiFillType m_fill = kOdGiFillNever;
};

void DrawOneLabel(benchmark::State& state) {
    // The benchmark library can enter this function several times in one process, so the class is
    // registered only when no descriptor exists yet.
    if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    AcSlabtagPtr label = AcSlabtag::createObject();
    label->SetIsAlpha(0);
    label->SetIsArrow(state.range(0) != 0);
    label->SetPrefix("DT");
    label->SetNumber("128");
    label->SetTextHeight(3.5);
    label->SetPaperScale(100);
    label->SetAngle(30);
    label->SetHorzMode(IcDb::kTextCenter);
    label->SetVertMode(IcDb::kTextVertMid);
    label->SetPosition(OdGePoint3d(1200, 600, 0));
    {
        // The inner scope releases model space before the timed loop starts, while label keeps its
        // own reference to the entity.
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        ms->appendOdDbEntity(label.get());
    }
    CountingDraw draw(db.get());
    // One display serves all iterations, so building it is not timed and its count adds up over
    // the run.
    for (auto _ : state) benchmark::DoNotOptimize(label->worldDraw(&draw));
    if (draw.primitives == 0) state.SkipWithError("the label drew nothing");
    // Turns the total into a count per draw: 3000 primitives over 1000 iterations give 3.
    state.counters["primitives"] = benchmark::Counter(static_cast<double>(draw.primitives) / state.iterations());
    // The label is let go while its database is still the working one; that setting is then
    // cleared before db goes out of scope, so no pointer to a released database stays behind for
    // the next benchmark.
    label = nullptr;
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace

// Argument: the arrow off (0) or on (1).
BENCHMARK(DrawOneLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
