// Old-style 2D polylines: the figure their drawn vertices make (bulges,
// frame points left out, planes facing down), moved and mirrored, and their
// POLYLINE, VERTEX and SEQEND records read and written with their handles
// and their own layers, colours and other tags.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "db_testing.h"
#include "oddb/dxf/DxfReader.h"

namespace {

// A vertex in the polyline's own plane. The bulge is the tangent of a quarter of the arc's angle:
// 0 is a straight segment, 1 a counterclockwise half circle, -1 a clockwise one. It shapes the
// segment that starts at this vertex. The flags are OdDb2dPolyline's vertex bits, 0 for a plain
// vertex.
struct V {
    double x, y, bulge;
    int flags;
};

// Builds a polyline that is in no database, so it can be edited without being opened. Positions
// are two-dimensional and lie in the plane of the normal, which therefore decides where they fall
// in the world. Widths and tangents keep the defaults of Vertex.
OdDb2dPolylinePtr make(const std::vector<V>& verts, bool closed, const OdGeVector3d& normal = OdGeVector3d::kZAxis) {
    OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
    p->setClosed(closed);
    p->setNormal(normal);
    for (const V& v : verts) {
        OdDb2dPolyline::Vertex x;
        x.position.set(v.x, v.y);
        x.bulge = v.bulge;
        x.flags = v.flags;
        p->appendVertex(x);
    }
    return p;
}

// The ASSERT leaves this helper but not the calling test, which goes on to its next check. Only x
// and y are compared; z is not looked at.
void expectExtents(const OdDbEntity* e, double x0, double y0, double x1, double y1, const char* what) {
    OdGeExtents3d ext;
    ASSERT_EQ(e->getGeomExtents(ext), eOk) << what;
    EXPECT_NEAR(ext.minPoint().x, x0, 1e-9) << what;
    EXPECT_NEAR(ext.minPoint().y, y0, 1e-9) << what;
    EXPECT_NEAR(ext.maxPoint().x, x1, 1e-9) << what;
    EXPECT_NEAR(ext.maxPoint().y, y1, 1e-9) << what;
}

TEST(Polyline2d, FigureOfTheDrawnVertices) {
    const int kFrame = OdDb2dPolyline::kControlPoint, kFit = OdDb2dPolyline::kSplineFit;
    struct Case {
        const char* what;
        std::vector<V> verts;
        bool closed;
        OdGeVector3d normal;
        // Drawn segments: one fewer than the drawn vertices when open, as many as them when
        // closed. The open square has 4 vertices and 3 pieces, the closed one 4.
        unsigned pieces;
        double x0, y0, x1, y1;
    };
    // The boxes follow from the bulges. A bulge of 1 from (0, 0) to (10, 0) is a half circle of
    // radius 5 running below the edge, so the lowest y is -5. In the spline case three of the five
    // vertices are frame points; the two left make one line, and the frame point at y = 50 must
    // not raise the box. With the normal (0, 0, -1) the plane's x axis points to -x in the world,
    // so x = 10 lands at -10 while y stays.
    const Case cases[] = {
        {"open square", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}}, false, OdGeVector3d::kZAxis, 3,
         0, 0, 10, 10},
        {"closed, a half circle below the first edge", {{0, 0, 1, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}},
         true, OdGeVector3d::kZAxis, 4, 0, -5, 10, 10},
        {"a clockwise half circle bulges above", {{0, 0, -1, 0}, {10, 0, 0, 0}}, false, OdGeVector3d::kZAxis, 1, 0,
         0, 10, 5},
        {"the spline frame is not drawn",
         {{0, 0, 0, kFrame}, {0, 0, 0, kFit}, {5, 50, 0, kFrame}, {10, 0, 0, kFit}, {10, 0, 0, kFrame}}, false,
         OdGeVector3d::kZAxis, 1, 0, 0, 10, 0},
        {"a plane facing down mirrors x", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 5, 0, 0}}, false,
         OdGeVector3d(0, 0, -1), 2, -10, 0, 0, 5},
    };
    for (const Case& c : cases) {
        OdDb2dPolylinePtr p = make(c.verts, c.closed, c.normal);
        OdArray<OdDbEntity::Piece> pieces;
        p->getPieces(pieces);
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        expectExtents(p.get(), c.x0, c.y0, c.x1, c.y1, c.what);
    }
    // The curve calls answer for the same figure.
    OdDb2dPolylinePtr p = make({{0, 0, 1, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}}, false);
    double end = 0, length = 0;
    ASSERT_EQ(p->getEndParam(end), eOk);
    EXPECT_EQ(end, 2);
    ASSERT_EQ(p->getDistAtParam(end, length), eOk);
    // A half circle of radius 5 is 5 * pi long, and the straight segment adds 10.
    EXPECT_NEAR(length, 5 * OdaPI + 10, 1e-9);
    OdGePoint3d mid;
    // Parameter 0.5 is halfway along the arc, which is its lowest point.
    ASSERT_EQ(p->getPointAtParam(0.5, mid), eOk);
    expectNear(mid, OdGePoint3d(5, -5, 0));
}

TEST(Polyline2d, MovesTurnsMirrorsAndScalesWithItsFrame) {
    struct Case {
        const char* what;
        OdGeMatrix3d m;
        double x0, y0, x1, y1;  // extents after
        double frameX, frameY;  // the frame point after
        double width;           // the first vertex's start width after
    };
    OdGeMatrix3d move, turn, mirror, scale;
    move.setToTranslation(OdGeVector3d(100, 50, 0));
    turn.setToRotation(OdaPI2);
    mirror.setToMirroring(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis);
    scale.setToScaling(2);
    // The figure starts as a half circle below the x axis, with the box (0, -5) to (10, 0) and a
    // frame point at (5, 50). A quarter turn takes (x, y) to (-y, x), so the box becomes (0, 0) to
    // (5, 10) and the frame point (-50, 5). Mirroring in x reverses the sense of the arc, so the
    // bulge has to change with the positions or the half circle would jump above the axis. Of the
    // four, only scaling alters the width, from 1 to 2.
    const Case cases[] = {
        {"moved", move, 100, 45, 110, 50, 105, 100, 1},
        {"turned a quarter", turn, 0, 0, 5, 10, -50, 5, 1},
        {"mirrored in x: the half circle stays below", mirror, -10, -5, 0, 0, -5, 50, 1},
        {"scaled", scale, 0, -10, 20, 0, 10, 100, 2},
    };
    for (const Case& c : cases) {
        OdDb2dPolylinePtr p = make({{0, 0, 1, 0}, {5, 50, 0, OdDb2dPolyline::kControlPoint}, {10, 0, 0, 0}}, false);
        // This is a copy: the new widths reach the polyline through setVertexAt below.
        OdDb2dPolyline::Vertex first = p->vertexAt(0);
        first.startWidth = first.endWidth = 1;
        p->setVertexAt(0, first);
        ASSERT_EQ(p->transformBy(c.m), eOk) << c.what;
        expectExtents(p.get(), c.x0, c.y0, c.x1, c.y1, c.what);
        // Frame points are not drawn but still count as vertices, so index 1 is the frame point,
        // and it has to be transformed along with the rest.
        expectNear(p->vertexPosition(1), OdGePoint3d(c.frameX, c.frameY, 0));
        EXPECT_NEAR(p->vertexAt(0).startWidth, c.width, 1e-12) << c.what;
    }
}

// Flag 131 is 128 + 2 + 1, read below as linetype generation, a fitted curve and closed. The first
// vertex has no widths, so it falls back on the 0.5 and 0.25 of the POLYLINE record, while the
// second brings 2 and 3 of its own. The LINE gives the reader an entity to go on with after
// SEQEND. Handles are hexadecimal text.
const char* const kDrawing =
    "  0\nSECTION\n  2\nHEADER\n  9\n$HANDSEED\n  5\n100\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nPOLYLINE\n  5\n40\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n2.5\n 70\n131\n 40\n0.5\n 41\n0.25\n"
    "  0\nVERTEX\n  5\n41\n  8\n0\n 10\n0\n 20\n0\n 42\n0.5\n 70\n2\n 50\n90\n"
    "  0\nVERTEX\n  5\n42\n  8\n0\n 10\n10\n 20\n0\n 40\n2\n 41\n3\n"
    "  0\nVERTEX\n  5\n43\n  8\n0\n 10\n10\n 20\n10\n"
    "  0\nSEQEND\n  5\n44\n  8\n0\n"
    "  0\nLINE\n  5\n45\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Answers the first 2D polyline in the model space, open for reading, or a null pointer if there
// is none. A caller that wants to edit it must call upgradeOpen first. The cast gives null for
// entities of other kinds, which are passed over.
OdDb2dPolylinePtr firstPolyline(OdDbDatabase& db) {
    OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject();
    for (OdDbObjectId id : ms->entityIds()) {
        OdDbObjectPtr o = id.safeOpenObject();
        if (OdDb2dPolyline* p = OdDb2dPolyline::cast(o.get())) return OdDb2dPolylinePtr(p);
    }
    return OdDb2dPolylinePtr();
}

TEST(Polyline2d, ReadsAndWritesItsRecordsWithTheirHandles) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, kDrawing);
    OdDb2dPolylinePtr p = firstPolyline(*db);
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p->isClosed());
    EXPECT_TRUE(p->isLinetypeGenerationOn());
    EXPECT_EQ(p->polyType(), OdDb2dPolyline::k2dFitCurvePoly);
    EXPECT_EQ(p->elevation(), 2.5);
    ASSERT_EQ(p->numVerts(), 3u);
    EXPECT_EQ(p->vertexAt(0).bulge, 0.5);
    // The file gives the tangent as 90 degrees; in memory it is in radians.
    EXPECT_NEAR(p->vertexAt(0).tangent, OdaPI2, 1e-12);
    // A vertex without widths of its own has the polyline's default ones.
    EXPECT_EQ(p->vertexAt(0).startWidth, 0.5);
    EXPECT_EQ(p->vertexAt(0).endWidth, 0.25);
    EXPECT_EQ(p->vertexAt(1).startWidth, 2);
    EXPECT_EQ(p->vertexAt(1).endWidth, 3);
    // Copies of the vertices, needed because p is let go before the drawing is written and read
    // again.
    std::vector<OdDb2dPolyline::Vertex> read;
    for (unsigned i = 0; i < p->numVerts(); ++i) read.push_back(p->vertexAt(i));
    p.release();

    const std::string written = dxf::writeDxf(*db);
    // The vertices and the SEQEND are not opened by identifiers of their own here, so their
    // handles survive only if the polyline keeps them from reading to writing.
    EXPECT_EQ(handlesOf(written, "VERTEX"), (std::vector<std::string>{"41", "42", "43"}));
    EXPECT_EQ(handlesOf(written, "SEQEND"), (std::vector<std::string>{"44"}));
    OdDbDatabasePtr again = OdDbDatabase::createObject(false);
    dxf::readDxf(*again, written);
    OdDb2dPolylinePtr q = firstPolyline(*again);
    ASSERT_FALSE(q.isNull());
    // The file's "40" is hexadecimal, hence 0x40.
    EXPECT_EQ(q->handle(), OdDbHandle(0x40));
    EXPECT_EQ(q->polyType(), OdDb2dPolyline::k2dFitCurvePoly);
    EXPECT_TRUE(q->isClosed() && q->isLinetypeGenerationOn());
    EXPECT_EQ(q->elevation(), 2.5);
    ASSERT_EQ(q->numVerts(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        const OdDb2dPolyline::Vertex& a = read[i];
        const OdDb2dPolyline::Vertex& b = q->vertexAt(i);
        EXPECT_EQ(a.position, b.position) << i;
        EXPECT_EQ(a.bulge, b.bulge) << i;
        EXPECT_EQ(a.startWidth, b.startWidth) << i;
        EXPECT_EQ(a.endWidth, b.endWidth) << i;
        EXPECT_EQ(a.flags, b.flags) << i;
        // The tangent goes through degrees and back, which may round, so it alone is given a
        // tolerance. The other values must come back exactly.
        EXPECT_NEAR(a.tangent, b.tangent, 1e-12) << i;
    }
    q.release();
    // Written again unchanged, its entities are the same text.
    EXPECT_EQ(entitiesSection(dxf::writeDxf(*again)), entitiesSection(written));
}

TEST(Polyline2d, ACopyTakesNoVertexHandles) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, kDrawing);
    OdDbObjectId original;
    {
        OdDb2dPolylinePtr p = firstPolyline(*db);
        original = p->objectId();
        OdDbEntityPtr copy = OdDbEntity::cast(p->clone().get());
        ASSERT_FALSE(copy.isNull());
        // A file handle of 0 means that the vertex has none yet. Had the clone kept the source's
        // handles, two records in the written file would share one.
        EXPECT_EQ(OdDb2dPolyline::cast(copy.get())->vertexAt(0).fileHandle, 0u);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        ms->appendOdDbEntity(copy);
        copy->close();
    }
    const std::string written = dxf::writeDxf(*db);
    std::vector<std::string> handles = handlesOf(written, "VERTEX");
    // Three vertices of the original and three of the copy.
    ASSERT_EQ(handles.size(), 6u);
    // The copy was appended after the original, so the original's records come first and must
    // still have the handles they were read with.
    EXPECT_EQ(std::vector<std::string>(handles.begin(), handles.begin() + 3),
              (std::vector<std::string>{"41", "42", "43"}));
    // Compares each of the copy's handles with all those before it, so a clash with the original
    // and one within the copy are both caught.
    for (size_t i = 3; i < handles.size(); ++i)
        for (size_t k = 0; k < i; ++k) EXPECT_NE(handles[i], handles[k]) << i;
    EXPECT_FALSE(original.isNull());
}

// Vertices and a SEQEND with common parts and tags of their own.
const char* const kOwnTags =
    "  0\nSECTION\n  2\nHEADER\n  9\n$HANDSEED\n  5\n100\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nPOLYLINE\n  5\n40\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDb2dPolyline\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n"
    " 70\n2\n 71\n0\n"
    "  0\nVERTEX\n  5\n41\n102\n{ACAD_REACTORS\n330\n45\n102\n}\n330\n40\n100\nAcDbEntity\n  8\nVL\n  6\nDASHED\n"
    " 62\n3\n420\n66051\n370\n50\n100\nAcDbVertex\n100\nAcDb2dVertex\n 10\n1\n 20\n2\n 30\n0\n 70\n2\n 50\n30\n"
    " 91\n7\n1001\nMYAPP\n1000\nvx\n"
    "  0\nVERTEX\n  5\n42\n330\n40\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDbVertex\n100\nAcDb2dVertex\n 10\n5\n 20\n2\n"
    "  0\nSEQEND\n  5\n43\n330\n40\n100\nAcDbEntity\n  8\nVL\n 62\n1\n"
    "  0\nENDSEC\n  0\nEOF\n";

// The records of a kind in a written drawing, each as its tags but for the
// handle and the figure's own (position, tangent), one "code=value" a line.
std::vector<std::string> ownTagsOf(const std::string& text, const std::string& type) {
    std::vector<std::string> out;
    std::istringstream in(entitiesSection(text));
    std::string code, value;
    // Drops one line ahead of the pairs. If it stayed, codes would be taken for values and values
    // for codes all the way down.
    std::getline(in, code);
    bool inside = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        // Codes are padded with blanks on the left, so they are stripped before being compared as
        // text.
        code.erase(0, code.find_first_not_of(' '));
        // Code 0 starts a new record and so also ends the one before. A record of another type
        // switches collecting off until the next match.
        if (code == "0") {
            inside = value == type;
            if (inside) out.emplace_back();
        } else if (inside && code != "5" && code != "10" && code != "20" && code != "30" && code != "50") {
            out.back() += code + "=" + value + "\n";
        }
    }
    return out;
}

TEST(Polyline2d, VerticesKeepTheirOwnTagsThroughEdits) {
    const auto unchanged = [](OdDb2dPolyline*) {};
    const auto moved = [](OdDb2dPolyline* p) {
        // An ASSERT needs a function returning void, which this lambda is. A failure leaves the
        // lambda, not the test.
        ASSERT_EQ(p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 20, 0))), eOk);
    };
    const auto turned = [](OdDb2dPolyline* p) {
        ASSERT_EQ(p->transformBy(OdGeMatrix3d::rotation(OdaPI2, OdGeVector3d::kZAxis)), eOk);
    };
    struct Case {
        const char* what;
        std::function<void(OdDb2dPolyline*)> edit;
        bool copy;  // a copy of the polyline beside it, edited
    } const cases[] = {
        {"read and written", unchanged, false},
        {"moved", moved, false},
        {"turned", turned, false},
        {"copied and moved", moved, true},
    };
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, kOwnTags);
    // What an unedited drawing writes is the reference for the cases below; its tags are first
    // checked against literal text, so that a loss on the first pass cannot go unnoticed.
    const std::string first = dxf::writeDxf(*db);
    const std::vector<std::string> vertices = ownTagsOf(first, "VERTEX"), seqends = ownTagsOf(first, "SEQEND");
    ASSERT_EQ(vertices.size(), 2u);
    // Everything the first VERTEX came with, in the order of the file: the reactor group, owner,
    // layer, linetype, colours, lineweight, the unknown tag 91 and the extended data. The handle,
    // position and tangent are missing because ownTagsOf leaves them out.
    EXPECT_EQ(vertices[0],
              "102={ACAD_REACTORS\n330=45\n102=}\n330=40\n100=AcDbEntity\n8=VL\n6=DASHED\n62=3\n420=66051\n"
              "370=50\n100=AcDbVertex\n100=AcDb2dVertex\n70=2\n91=7\n1001=MYAPP\n1000=vx\n");
    // This vertex has no flags in the file and is written with 70 = 0.
    EXPECT_EQ(vertices[1], "330=40\n100=AcDbEntity\n8=WALLS\n100=AcDbVertex\n100=AcDb2dVertex\n70=0\n");
    EXPECT_EQ(seqends, (std::vector<std::string>{"330=40\n100=AcDbEntity\n8=VL\n62=1\n"}));
    EXPECT_NE(first.find(" 71\n0\n"), std::string::npos) << "the head's own tag";
    for (const Case& c : cases) {
        // A new database for each case, so that the edits do not add up.
        OdDbDatabasePtr d = OdDbDatabase::createObject(false);
        dxf::readDxf(*d, kOwnTags);
        {
            OdDb2dPolylinePtr p = firstPolyline(*d);
            ASSERT_FALSE(p.isNull()) << c.what;
            if (c.copy) {
                // The clone is in no database yet, so it can be edited at once. It is edited
                // before it is appended, and closed before the drawing is written.
                OdDbEntityPtr copy = OdDbEntity::cast(p->clone().get());
                c.edit(OdDb2dPolyline::cast(copy.get()));
                OdDbBlockTableRecordPtr ms = d->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
                ms->appendOdDbEntity(copy);
                copy->close();
            } else {
                // firstPolyline opens for reading, and the edits need a write open.
                p->upgradeOpen();
                c.edit(p.get());
            }
        }
        const std::string written = dxf::writeDxf(*d);
        std::vector<std::string> got = ownTagsOf(written, "VERTEX");
        ASSERT_EQ(got.size(), c.copy ? 4u : 2u) << c.what;
        // Holds in all four cases: the edited polyline differs only in tags that ownTagsOf leaves
        // out, and the copied one is itself not touched.
        EXPECT_EQ(got[0], vertices[0]) << c.what;
        EXPECT_EQ(got[1], vertices[1]) << c.what;
        if (c.copy) {
            // The copy's records name the copy and no reactor of the source.
            EXPECT_EQ(got[2].find("ACAD_REACTORS"), std::string::npos) << c.what;
            // The copy is searched for runs of tags instead of being compared whole, since its
            // owner differs and its reactors are gone. The runs still check that the tags stand
            // together and in order.
            EXPECT_NE(got[2].find("8=VL\n6=DASHED\n62=3\n420=66051\n370=50\n"), std::string::npos) << got[2];
            EXPECT_NE(got[2].find("91=7\n1001=MYAPP\n1000=vx\n"), std::string::npos) << got[2];
        }
        // The first SEQEND belongs to the original, as its records are written before the copy's.
        EXPECT_EQ(ownTagsOf(written, "SEQEND")[0], seqends[0]) << c.what;
    }
}

TEST(Polyline2d, ANewVertexTakesThePolylinesLayer) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, kOwnTags);
    {
        OdDb2dPolylinePtr p = firstPolyline(*db);
        // The block around this closes the polyline before the drawing is written.
        p->upgradeOpen();
        OdDb2dPolyline::Vertex v;
        v.position.set(9, 9);
        p->appendVertex(v);
    }
    const std::vector<std::string> got = ownTagsOf(dxf::writeDxf(*db), "VERTEX");
    ASSERT_EQ(got.size(), 3u);
    // The new vertex gets the polyline as owner (330 = 40) and its layer WALLS. The first vertex
    // is on VL, so taking the layer from there would show. No linetype, colour or extended data is
    // carried over from a neighbour.
    EXPECT_EQ(got[2], "330=40\n100=AcDbEntity\n8=WALLS\n100=AcDbVertex\n100=AcDb2dVertex\n70=0\n");
}

}  // namespace
