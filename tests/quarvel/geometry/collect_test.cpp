/*
 * Checks how drawing entities are cut into boundary pieces, which are straight lines and
 * counter-clockwise arcs. The first test feeds hand-built polyline lists straight to
 * DecomposePolyline. The fixture tests draw into d and then call collect, which selects through
 * the outline filter in a square window around a pick. The indexes they test rest on pieces coming
 * back in drawing order, so moving a draw call shifts the expectations after it. Block tests draw
 * the definition first, insert it, and adjust the reference before collecting. Two tests go on to
 * CSlabRegion and check that a slab is found where it is drawn.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "GeomDrawing.h"
#include "quarvel/geometry/Collect.h"
#include "quarvel/geometry/GeomConst.h"
#include "quarvel/geometry/Measure.h"

namespace {

using geom::SBoundLines;
using geom::SPoint3;
using geomtest::GeomDrawingTest;
using geomtest::Deg;
using geomtest::kOther;
using geomtest::kSlab;

// Compares x and y within 1e-6 and leaves z out; what names the case in the failure message.
void ExpectPoint(const SPoint3& p, double x, double y, const std::string& what)
{
    EXPECT_NEAR(p.x, x, 1e-6) << what;
    EXPECT_NEAR(p.y, y, 1e-6) << what;
}

// A LWPOLYLINE data list of the given flags: vertices {x, y, bulge}.
sds_resbuf* PolylineList(const std::vector<std::vector<double>>& v, int flags)
{
    // The caller owns the returned list and has to release it with icutRelRb.
    sds_resbuf* head = icutBuildList(RTDXF0, "LWPOLYLINE", 90, static_cast<int>(v.size()), 70, flags, 0);
    // The head is the type node, the next one holds group 90 and the one after it group 70, so
    // vertices are appended behind the flags.
    sds_resbuf* tail = head->rbnext->rbnext;
    for (const std::vector<double>& p : v) {
        const sds_point q = {p[0], p[1], 0};
        // A vertex adds four nodes: the point, the start and end widths, and the bulge, which is 0
        // when the vertex gives two numbers.
        tail->rbnext = icutBuildList(10, q, 40, 0.0, 41, 0.0, 42, p.size() > 2 ? p[2] : 0.0, 0);
        // Moves on to the last of the nodes just linked; otherwise the next vertex would overwrite
        // the link to this one's widths and bulge.
        while (tail->rbnext)
            tail = tail->rbnext;
    }
    return head;
}

// Bit 1 of the flags closes the polyline and bit 128 must not disturb that: 129 = 128 + 1 still
// gives four pieces for four vertices, while 128 alone gives three.
TEST(DecomposePolylineTest, ClosedOpenFlagsAndBulges)
{
    const std::vector<std::vector<double>> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case { int flags; std::size_t pieces; const char* what; };
    const Case cases[] = {{1, 4, "closed"}, {129, 4, "closed with linetype generation"}, {0, 3, "open"},
                          {128, 3, "open with linetype generation"}};
    for (const Case& c : cases) {
        sds_resbuf* list = PolylineList(square, c.flags);
        std::vector<SBoundLines> pieces;
        EXPECT_EQ(DecomposePolyline(pieces, list), 1);
        ASSERT_EQ(pieces.size(), c.pieces) << c.what;
        // A closed outline has one piece more than an open one, running from the last vertex (0,
        // 10) back to the first (0, 0).
        if (c.pieces == 4) {
            ExpectPoint(pieces[3].ptStart, 0, 10, c.what);
            ExpectPoint(pieces[3].ptEnd, 0, 0, c.what);
        }
        icutRelRb(list);
    }

    // A bulge of -1 is a clockwise half circle. From (0, 0) to (2, 0) the chord is 2, so the
    // radius is 1 and the centre (1, 0). The path goes over the top, which read counter-clockwise
    // starts at (2, 0), hence the exchanged ends below.
    sds_resbuf* list = PolylineList({{0, 0, -1}, {2, 0}}, 0);
    std::vector<SBoundLines> pieces;
    DecomposePolyline(pieces, list);
    icutRelRb(list);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].bArc, 1);
    ExpectPoint(pieces[0].ptCenter, 1, 0, "bulge -1 centre");
    EXPECT_NEAR(pieces[0].dRadius, 1, 1e-12);
    ExpectPoint(pieces[0].ptStart, 2, 0, "a clockwise bulge is stored counter-clockwise");
    ExpectPoint(pieces[0].ptEnd, 0, 0, "bulge -1 end");

    // With a bulge of +1 the arc already runs counter-clockwise, through the bottom, so its ends
    // keep the order of the vertices.
    list = PolylineList({{0, 0, 1}, {2, 0}}, 0);
    pieces.clear();
    DecomposePolyline(pieces, list);
    icutRelRb(list);
    ASSERT_EQ(pieces.size(), 1u);
    ExpectPoint(pieces[0].ptStart, 0, 0, "bulge 1 start");

    // A list of another entity type is refused with 0.
    sds_resbuf* line = icutBuildList(RTDXF0, "LINE", 0);
    EXPECT_EQ(DecomposePolyline(pieces, line), 0);
    icutRelRb(line);

    // The type is compared ignoring case, and only whole.
    struct TypeCase { const char* type; int answer; };
    for (const TypeCase& t : {TypeCase{"lwPolyline", 1}, TypeCase{"LWPOLYLINEX", 0}, TypeCase{"LWPOLY", 0},
                              TypeCase{"", 0}}) {
        sds_resbuf* typed = PolylineList({{0, 0}, {3, 0}}, 0);
        // The node's string is released and replaced by one from icutNewString, not by the
        // literal, because the list is later released as a whole.
        icutDelString(typed->resval.rstring);
        typed->resval.rstring = icutNewString(t.type);
        pieces.clear();
        EXPECT_EQ(DecomposePolyline(pieces, typed), t.answer) << t.type;
        // The answer doubles as the piece count: two open vertices give one piece when the type is
        // accepted and none when it is refused.
        EXPECT_EQ(pieces.size(), static_cast<std::size_t>(t.answer)) << t.type;
        icutRelRb(typed);
    }
    // This list begins with group 90 and has no type node at all, which must be answered like a
    // wrong type.
    sds_resbuf* untyped = icutBuildList(90, 2, 0);
    EXPECT_EQ(DecomposePolyline(pieces, untyped), 0);
    icutRelRb(untyped);
}

class Collect : public GeomDrawingTest {
protected:
    // Collects around a pick given in world coordinates; half is half the side of the window. The
    // call is expected to return 1, so a test in which nothing is selected has to call
    // CollectBoundaryPieces itself.
    std::vector<SBoundLines> collect(const SPoint3& pick, double half = 3000)
    {
        std::vector<SBoundLines> pieces;
        EXPECT_EQ(CollectBoundaryPieces(pick, GetLineFilter(kOutlineFilter), half, pieces), 1);
        return pieces;
    }
};

TEST_F(Collect, EachEntityTypeBecomesItsPieces)
{
    d.line(0, 0, 100, 0, kSlab);
    d.arc(0, 0, 50, 0, M_PI / 2, kSlab);
    d.circle(500, 0, 20, kSlab);
    d.polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, kSlab);
    d.polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, kSlab);
    // Neither this line nor the text may add a piece: the 1 + 1 + 2 + 4 + 3 = 11 expected below
    // come from the five entities above.
    d.line(0, 0, 100, 100, kOther);
    d.text(0, 0, L"not a line");
    const std::vector<SBoundLines> p = collect(SPoint3(0, 0));
    ASSERT_EQ(p.size(), 1u + 1u + 2u + 4u + 3u);
    EXPECT_EQ(p[0].bArc, 0);
    EXPECT_EQ(p[1].bArc, 1);
    ExpectPoint(p[1].ptStart, 50, 0, "arc start");
    ExpectPoint(p[1].ptEnd, 0, 50, "arc end");
    // A full circle has no ends of its own, so it is cut at angles 0 and pi into two arcs: 500 +
    // 20 = 520 and 500 - 20 = 480.
    ExpectPoint(p[2].ptStart, 520, 0, "circle: first half from angle 0");
    ExpectPoint(p[2].ptEnd, 480, 0, "to pi");
    ExpectPoint(p[3].ptStart, 480, 0, "second half from pi");
    ExpectPoint(p[3].ptEnd, 520, 0, "back to 0");
    EXPECT_EQ(p[2].dRadius, 20);
}

// With the pick at the origin the window spans -3000 to 3000 both ways. The line at x = 2900 has
// both ends outside and still counts because it passes through.
TEST_F(Collect, TheWindowLimitsWhatIsSeen)
{
    d.line(0, 0, 100, 0, kSlab);
    d.line(3100, -50, 3100, 50, kSlab);     // wholly outside a window of half size 3000
    d.line(2900, 5000, 2900, -5000, kSlab);  // crosses it
    const std::vector<SBoundLines> p = collect(SPoint3(0, 0));
    ASSERT_EQ(p.size(), 2u);
    // The end at y = 5000 comes back as drawn, not cut off at the window's edge at 3000.
    ExpectPoint(p[1].ptStart, 2900, 5000, "whole entities are collected");
}

TEST_F(Collect, BlockReferencesAreLookedIntoOneLevelDeep)
{
    // The inner block holds a line that would pass the filter, so looking into the nested
    // reference would raise the count below from 6 to 7.
    const OdDbObjectId inner = d.block(L"INNER");
    d.line(0, 0, 5, 5, kSlab, inner);
    const OdDbObjectId b = d.block(L"B");
    d.line(0, 0, 10, 0, kSlab, b);
    d.arc(0, 0, 5, 0, M_PI, kSlab, b);
    d.circle(0, 0, 1, kSlab, b);
    d.polyline({{0, 0}, {1, 0}, {1, 1}}, false, kSlab, b);
    d.line(0, 0, 0, 10, kOther, b);  // no filter row matches
    d.insert(inner, 0, 0, 1, 0, kSlab, b);  // nested: contributes nothing
    // The reference itself lies on kOther and is still looked into; the filter is applied to the
    // entities inside. Its transform takes (x, y) to (100 - 2y, 2x), so the line's end (10, 0)
    // lands on (100, 20) and the polyline's (1, 1) on (98, 2).
    d.insert(b, 100, 0, 2, geom::kHalfPi, kOther);
    const std::vector<SBoundLines> p = collect(SPoint3(100, 0));
    ASSERT_EQ(p.size(), 1u + 1u + 2u + 2u);
    ExpectPoint(p[0].ptStart, 100, 0, "scaled by 2, turned by 90 degrees, moved to (100, 0)");
    ExpectPoint(p[0].ptEnd, 100, 20, "line end");
    EXPECT_NEAR(p[1].dRadius, 10, 1e-12) << "arc radius times the X scale";
    ExpectPoint(p[1].ptCenter, 100, 0, "arc centre");
    ExpectPoint(p[1].ptStart, 100, 10, "arc start");
    EXPECT_NEAR(p[2].dRadius, 2, 1e-12);
    ExpectPoint(p[4].ptStart, 100, 0, "polyline through the block transform");
    ExpectPoint(p[4].ptEnd, 100, 2, "polyline vertex 2");
    ExpectPoint(p[5].ptEnd, 98, 2, "polyline vertex 3");
}

TEST_F(Collect, BlockReferencesArePlacedAsTheDrawingShowsThem)
{
    // Pieces land where the reference draws them: the block's base point at
    // the insertion point, each axis scaled by its own factor, and a
    // mirrored reference keeps its arcs counter-clockwise.
    struct Case {
        const char* what;
        double baseX, baseY, x, y, sx, sy, rotation;
        SPoint3 lineStart, lineEnd;
        bool arcs;  // arcs stay circles (uniform size)
        SPoint3 arcStart, arcEnd, bulgeStart, bulgeEnd;
    };
    // Expected points are (block point - base) scaled, turned and moved. In the first row (110,
    // 100) becomes (10, 0) and then (1010, 0). In the mirrored row the arc's start (105, 100) maps
    // to (-105, 100) and its end to (-100, 105); mirroring reverses the sense of travel, so the
    // two change places to keep the arc counter-clockwise.
    const Case cases[] = {
        {"base point at the insertion point", 100, 100, 1000, 0, 1, 1, 0, {1000, 0}, {1010, 0}, true,
         {1005, 0}, {1000, 5}, {1000, 0}, {1002, 0}},
        {"base point, turned by 90 degrees", 100, 100, 1000, 0, 1, 1, geom::kHalfPi, {1000, 0}, {1000, 10},
         true, {1000, 5}, {995, 0}, {1000, 0}, {1000, 2}},
        {"X and Y scaled apart", 0, 0, 0, 0, 2, 3, 0, {200, 300}, {220, 300}, false, {}, {}, {}, {}},
        {"mirrored in X", 0, 0, 0, 0, -1, 1, 0, {-100, 100}, {-110, 100}, true, {-100, 105}, {-105, 100},
         {-102, 100}, {-100, 100}},
    };
    for (const Case& c : cases) {
        // Each case starts from a renewed drawing, so block B can be defined again and no piece of
        // the previous case is collected.
        d.renew();
        const OdDbObjectId b = d.block(L"B");
        {
            // The inner braces let go of the object opened for writing before the drawing is used
            // further.
            OdDbObjectPtr o = b.safeOpenObject(OdDb::kForWrite);
            OdDbBlockTableRecord::cast(o.get())->setOrigin(OdGePoint3d(c.baseX, c.baseY, 0));
        }
        d.line(100, 100, 110, 100, kSlab, b);
        d.arc(100, 100, 5, 0, M_PI / 2, kSlab, b);
        d.polyline({{100, 100, 1}, {102, 100}}, false, kSlab, b);
        // The insertion is given a single scale of 1; the separate X and Y factors are set on the
        // reference afterwards.
        const OdDbObjectId ref = d.insert(b, c.x, c.y, 1, c.rotation, kOther);
        {
            OdDbObjectPtr o = ref.safeOpenObject(OdDb::kForWrite);
            OdDbBlockReference::cast(o.get())->setScaleFactors(OdGeScale3d(c.sx, c.sy, 1));
        }
        const std::vector<SBoundLines> p = collect(SPoint3(c.x, c.y));
        // Line, arc and bulge give three pieces while circles stay circles. Under factors 2 and 3
        // the curves break into chords, so the count must differ from three.
        ASSERT_EQ(p.size() == 3u, c.arcs) << c.what << ": an ellipse is drawn as chords";
        ExpectPoint(p[0].ptStart, c.lineStart.x, c.lineStart.y, std::string(c.what) + ": line start");
        ExpectPoint(p[0].ptEnd, c.lineEnd.x, c.lineEnd.y, std::string(c.what) + ": line end");
        if (!c.arcs)
            continue;
        ExpectPoint(p[1].ptStart, c.arcStart.x, c.arcStart.y, std::string(c.what) + ": arc start");
        ExpectPoint(p[1].ptEnd, c.arcEnd.x, c.arcEnd.y, std::string(c.what) + ": arc end");
        // The radii 5 and 1 hold in the cases that get here because their factors are 1 or -1.
        EXPECT_NEAR(p[1].dRadius, 5, 1e-9) << c.what;
        ExpectPoint(p[2].ptStart, c.bulgeStart.x, c.bulgeStart.y, std::string(c.what) + ": bulge arc start");
        ExpectPoint(p[2].ptEnd, c.bulgeEnd.x, c.bulgeEnd.y, std::string(c.what) + ": bulge arc end");
        EXPECT_NEAR(p[2].dRadius, 1, 1e-9) << c.what;
    }
}

// Under a non-uniform scale a block's arcs, circles and bulges become
// elliptical arcs: chords from the arc's mapped start to its mapped end,
// every vertex on the ellipse, every chord within the tolerance of it.
TEST_F(Collect, ArcsUnderANonUniformScaleBecomeChordsOfTheirEllipse)
{
    struct Case { double sx, sy, rotation; const char* what; };
    const Case cases[] = {
        {2, 1, 0, "scale 2, 1"},
        {1, 3, 0.4, "scale 1, 3, turned"},
        {-2, 1, 0, "scale 2, 1, mirrored"},
        {0.5, 4, geom::kHalfPi, "scale 0.5, 4, turned by 90 degrees"},
    };
    for (const Case& c : cases) {
        d.renew();
        const OdDbObjectId b = d.block(L"E");
        // The three curves stand well apart along x, around 0, 500 and 1100, so a chord end can
        // match just one of them in the search below.
        d.arc(0, 0, 100, Deg(20), Deg(250), kSlab, b);
        d.circle(500, 0, 50, kSlab, b);
        d.polyline({{1000, 0, 0.7}, {1200, 0}}, false, kSlab, b);
        const OdDbObjectId ref = d.insert(b, 10, 20, 1, c.rotation, kOther);
        OdGeMatrix3d m;
        {
            OdDbObjectPtr o = ref.safeOpenObject(OdDb::kForWrite);
            OdDbBlockReference::cast(o.get())->setScaleFactors(OdGeScale3d(c.sx, c.sy, 1));
            // The matrix is read after the scale factors are set; taken earlier it would describe
            // the uniform insertion.
            m = OdDbBlockReference::cast(o.get())->blockTransform();
        }
        // Block coordinates of a world point (the transform is affine in the plane).
        const double det = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
        // Takes off the translation and applies the inverse of the 2 x 2 part, so the ellipses can
        // be checked as plain circles in block coordinates.
        auto block = [&](const SPoint3& w) {
            const double x = w.x - m(0, 3), y = w.y - m(1, 3);
            return SPoint3((m(1, 1) * x - m(0, 1) * y) / det, (m(0, 0) * y - m(1, 0) * x) / det);
        };
        auto world = [&](double x, double y) {
            return SPoint3(m(0, 0) * x + m(0, 1) * y + m(0, 3), m(1, 0) * x + m(1, 1) * y + m(1, 3));
        };
        // The pick is the mapped middle of the block's contents, which reach about 700 to either
        // side; even at scale 2 that is 1400, inside the half size of 3000.
        const std::vector<SBoundLines> p = collect(world(600, 0), 3000);
        ASSERT_GT(p.size(), 12u) << c.what;
        // Each piece lies on one of the three curves: distance from its
        // centre in block coordinates is the radius at both ends, and the
        // chord's middle is inside the curve by no more than the tolerance.
        struct Curve { SPoint3 centre; double radius; };
        SPoint3 bulgeCentre;
        double bulgeRadius = 0;
        geom::BulgeToArc(SPoint3(1000, 0), 0.7, SPoint3(1200, 0), bulgeCentre, bulgeRadius);
        const Curve curves[] = {{{0, 0}, 100}, {{500, 0}, 50}, {bulgeCentre, bulgeRadius}};
        double worst = 0;
        for (const SBoundLines& piece : p) {
            ASSERT_FALSE(piece.bArc) << c.what;
            const SPoint3 a = block(piece.ptStart), e = block(piece.ptEnd);
            // Both ends must lie on the same curve, so a chord that joined two curves would leave
            // this null and fail.
            const Curve* on = nullptr;
            for (const Curve& k : curves)
                if (std::fabs(geom::Distance(k.centre, a) - k.radius) < 1e-7 &&
                    std::fabs(geom::Distance(k.centre, e) - k.radius) < 1e-7)
                    on = &k;
            ASSERT_TRUE(on) << c.what << ": a chord end off the ellipse";
            // The world distance of the chord's middle from the ellipse, along the radius.
            const SPoint3 mid((a.x + e.x) / 2, (a.y + e.y) / 2);
            // The middle is projected onto the circle in block coordinates and then mapped to the
            // world. An affine map keeps midpoints, so wm is the same middle and the distance is
            // measured in drawing units.
            const double t = geom::Angle(on->centre, mid);
            const SPoint3 onCurve = world(on->centre.x + on->radius * std::cos(t), on->centre.y + on->radius * std::sin(t));
            const SPoint3 wm((piece.ptStart.x + piece.ptEnd.x) / 2, (piece.ptStart.y + piece.ptEnd.y) / 2);
            worst = std::max(worst, geom::Distance(onCurve, wm));
        }
        EXPECT_LE(worst, g_Environment.dTolerance / 10) << c.what;
        EXPECT_GT(worst, 0) << c.what << ": chords, not the curve";
        // The mirrored case also starts at the mapped start: chords have no turning sense to keep,
        // so their ends are not exchanged as those of true arcs are.
        ExpectPoint(p.front().ptStart, world(100 * std::cos(Deg(20)), 100 * std::sin(Deg(20))).x,
                    world(100 * std::cos(Deg(20)), 100 * std::sin(Deg(20))).y, std::string(c.what) + ": arc start");
        ExpectPoint(p.back().ptEnd, world(1200, 0).x, world(1200, 0).y, std::string(c.what) + ": bulge end");
    }
}

TEST_F(Collect, ASlabDrawnInABlockWithABasePointIsFoundWhereItIsDrawn)
{
    const OdDbObjectId b = d.block(L"S");
    {
        OdDbObjectPtr o = b.safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecord::cast(o.get())->setOrigin(OdGePoint3d(100, 100, 0));
    }
    // The base (100, 100) goes to (8000, 3000), a shift of (7900, 2900), so the far corner (500,
    // 400) lands on (8400, 3300).
    d.polyline({{100, 100}, {500, 100}, {500, 400}, {100, 400}}, true, kSlab, b);
    d.insert(b, 8000, 3000, 1, 0, kOther);
    // Drawn over (8000..8400, 3000..3300).
    const CSlabRegion inside(SPoint3(8050, 3050), 0);
    ASSERT_TRUE(inside.Found());
    EXPECT_DOUBLE_EQ(inside.GetSlabWidth(), 400);
    EXPECT_DOUBLE_EQ(inside.GetSlabHeight(), 300);
    EXPECT_NEAR(geom::LoopExtents(inside.Loop(), 0).minX, 8000, 1e-6);
    // If the base point were ignored, the slab would lie over 8100..8500 by 3100..3400: this pick
    // would hit it and the one above would miss.
    EXPECT_FALSE(CSlabRegion(SPoint3(8450, 3350), 0).Found()) << "outside what is drawn";
}

// A polyline facing down (extrusion 0,0,-1, as some programs write mirrored
// outlines) holds its vertices mirrored in x and its bulges reversed: the slab
// is found where it is drawn, its arched top bulging up.
TEST_F(Collect, ASlabDrawnWithAPolylineFacingDownIsFoundWhereItIsDrawn)
{
    // Seen in world coordinates the third vertex is (400, 300) with a bulge of +0.5 towards (0,
    // 300). The rise is 0.5 times half the chord, 0.5 * 200 = 100, so the top reaches y = 400, the
    // height expected below.
    const OdDbObjectId id = d.polyline({{0, 0}, {-400, 0}, {-400, 300, -0.5}, {0, 300}}, true, kSlab);
    {
        OdDbObjectPtr o = id.safeOpenObject(OdDb::kForWrite);
        OdDbPolyline::cast(o.get())->setNormal(OdGeVector3d(0, 0, -1));
    }
    const CSlabRegion under(SPoint3(200, 350), 0);  // under the arch, above its chord
    ASSERT_TRUE(under.Found());
    EXPECT_NEAR(under.GetSlabWidth(), 400, 1e-6);
    EXPECT_NEAR(under.GetSlabHeight(), 400, 1e-6);
    EXPECT_NEAR(geom::LoopExtents(under.Loop(), 0).minX, 0, 1e-6);
    EXPECT_FALSE(CSlabRegion(SPoint3(-200, 150), 0).Found()) << "nothing where the vertices would lie unmirrored";
}

TEST_F(Collect, AFailedSelectionCollectsNothing)
{
    std::vector<SBoundLines> pieces;
    // Nothing has been drawn yet, so the selection finds nothing; the line further down must stay
    // after this call.
    EXPECT_EQ(CollectBoundaryPieces(SPoint3(0, 0), GetLineFilter(kOutlineFilter), 3000, pieces), 0);
    EXPECT_TRUE(pieces.empty());
    sds_name none = {0, 0};
    // A null name and the name of an entity that is no block reference are both refused with 0.
    EXPECT_EQ(DecomposeBlockReference(pieces, none, GetLineFilter(kOutlineFilter)), 0);
    sds_name lineName;
    oddbGetAdsName(lineName, d.line(0, 0, 1, 1, kSlab));
    EXPECT_EQ(DecomposeBlockReference(pieces, lineName, GetLineFilter(kOutlineFilter)), 0);
}

TEST_F(Collect, TheWindowIsPassedInUserCoordinates)
{
    d.line(5000, 0, 5100, 0, kSlab);
    // The window around the pick is 4950..5150 in world x, which is -50..150 in this system. World
    // values used unconverted as user coordinates would select around x = 10050 and miss the line.
    const double origin[3] = {5000, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ichost::session().setUcs(origin, x, y);
    EXPECT_EQ(collect(SPoint3(5050, 0), 100).size(), 1u) << "pick given in world coordinates";
}

}  // namespace
