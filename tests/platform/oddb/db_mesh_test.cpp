// Polygon and polyface meshes: the edges they draw (M and N lines, the
// visible edges of faces), their extents and transforms, their POLYLINE,
// VERTEX and SEQEND records read and written with their handles, and meshes
// whose counts or face corners do not fit kept as read.
#include <string>
#include <vector>

#include "db_testing.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfReader.h"

namespace {

// The vertex for M index i and N index j is appended at i * n + j, N running fastest, and stands
// at (10i, 10j, i*j). In a 3 x 3 grid vertex 8 is therefore (20, 20, 4). The height i*j gives the
// box a depth to check and makes vertices easy to tell apart.
OdDbPolygonMeshPtr grid(int m, int n, bool mClosed, bool nClosed) {
    OdDbPolygonMeshPtr p = OdDbPolygonMesh::createObject();
    p->setSize(m, n);
    p->setMClosed(mClosed);
    p->setNClosed(nClosed);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            OdDbPolygonMesh::Vertex v;
            v.position.set(10.0 * i, 10.0 * j, i * j);
            p->appendVertex(v);
        }
    return p;
}

// The ASSERT ends only this helper, not the calling test: without extents the two corner checks
// are skipped and the caller runs on.
void expectBox(const OdDbEntity* e, const OdGePoint3d& lo, const OdGePoint3d& hi, const char* what) {
    OdGeExtents3d ext;
    ASSERT_EQ(e->getGeomExtents(ext), eOk) << what;
    expectNear(ext.minPoint(), lo);
    expectNear(ext.maxPoint(), hi);
}

TEST(PolygonMesh, DrawsItsMAndNLines) {
    struct Case {
        const char* what;
        int m, n;
        bool mClosed, nClosed;
        unsigned pieces;
    };
    // An open grid has m lines of n - 1 edges and n lines of m - 1 edges, so 3 x 3 gives 3*2 + 3*2
    // = 12. Closing one direction adds one edge to each of three lines, giving 15. In the 2 x 2
    // case a closing edge would only run back over the single edge of its line, so the count stays
    // 2*1 + 2*1 = 4.
    const Case cases[] = {
        {"3 x 3 open: 3 M lines and 3 N lines of 2 edges", 3, 3, false, false, 12},
        {"closed in N: each M line gets its closing edge", 3, 3, false, true, 15},
        {"closed in M: each N line gets its closing edge", 3, 3, true, false, 15},
        {"closed both ways", 3, 3, true, true, 18},
        {"2 x 4 open", 2, 4, false, false, 2 * 3 + 4 * 1},
        {"a line of two is not closed again", 2, 2, true, true, 4},
    };
    for (const Case& c : cases) {
        OdDbPolygonMeshPtr p = grid(c.m, c.n, c.mClosed, c.nClosed);
        OdArray<OdDbEntity::Piece> pieces;
        p->getPieces(pieces);
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        // Closing edges join existing vertices, so the box is the same open or closed. Its upper
        // corner is the last vertex, where i, j and i*j are all largest.
        expectBox(p.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(10.0 * (c.m - 1), 10.0 * (c.n - 1), (c.m - 1) * (c.n - 1)),
                  c.what);
    }
    // The N line through column 1 of a 3 x 3 grid runs (0,10) (10,10) (20,10).
    OdDbPolygonMeshPtr p = grid(3, 3, false, false);
    OdArray<OdDbEntity::Piece> pieces;
    p->getPieces(pieces);
    // Guards the fixed indexes below, which would run past the end of a shorter array.
    ASSERT_EQ(pieces.size(), 12u);
    // The index relies on the order of the pieces: 0 to 5 are the three M lines of two edges, 6
    // and 7 the N line of column 0, so column 1 starts at 8.
    expectNear(pieces[8].start, OdGePoint3d(0, 10, 0));
    expectNear(pieces[8].end, OdGePoint3d(10, 10, 1));
    expectNear(pieces[9].end, OdGePoint3d(20, 10, 2));
    // Fewer vertices than the grid needs: nothing to draw, the box of what there is.
    OdDbPolygonMeshPtr short_ = grid(2, 2, false, false);
    // The size grows after the four vertices were appended, so the grid now asks for 9 and has 4.
    short_->setSize(3, 3);
    // The array still holds the 12 edges from above, which could otherwise make the empty check
    // fail.
    pieces.clear();
    short_->getPieces(pieces);
    EXPECT_TRUE(pieces.isEmpty());
    expectBox(short_.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 1), "fewer vertices");
    // A mesh without vertices has no box and must say so by its result, not hand back an empty one
    // as valid.
    OdGeExtents3d none;
    EXPECT_EQ(OdDbPolygonMesh::createObject()->getGeomExtents(none), eInvalidExtents);
}

// Face corners count vertices from 1, a minus sign hides the edge that starts at that corner, and
// 0 means no corner. The parameters are the square's second corner and the triangle's third, so a
// test can hide an edge or drop a corner.
OdDbPolyFaceMeshPtr squareAndTriangle(int second, int third) {
    OdDbPolyFaceMeshPtr p = OdDbPolyFaceMesh::createObject();
    const double pts[5][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {20, 0, 5}};
    // The vertices go in before the faces because appendFace checks each corner against the
    // vertices already present.
    for (const auto& q : pts) {
        OdDbPolyFaceMesh::Vertex v;
        v.position.set(q[0], q[1], q[2]);
        p->appendVertex(v);
    }
    OdDbPolyFaceMesh::Face square;
    square.index[0] = 1;
    square.index[1] = second;
    square.index[2] = 3;
    square.index[3] = 4;
    EXPECT_EQ(p->appendFace(square), eOk);
    OdDbPolyFaceMesh::Face triangle;
    triangle.index[0] = 2;
    triangle.index[1] = 5;
    triangle.index[2] = third;
    EXPECT_EQ(p->appendFace(triangle), eOk);
    return p;
}

TEST(PolyFaceMesh, DrawsEachFacesVisibleEdges) {
    struct Case {
        const char* what;
        int second, third;
        unsigned pieces;
    };
    // The last corner's edge runs back to the first, so third = -3 hides the triangle's closing
    // edge and leaves 4 + 2. With third = 0 only corners 2 and 5 remain, and they are joined once,
    // not there and back: 4 + 1.
    const Case cases[] = {
        {"every edge shown", 2, 3, 4 + 3},
        {"the square's edge from corner 2 hidden", -2, 3, 3 + 3},
        {"the triangle's closing edge hidden", 2, -3, 4 + 2},
        {"a face of two corners is one edge", 2, 0, 4 + 1},
    };
    for (const Case& c : cases) {
        OdDbPolyFaceMeshPtr p = squareAndTriangle(c.second, c.third);
        OdArray<OdDbEntity::Piece> pieces;
        p->getPieces(pieces);
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        // Neither a hidden edge nor a dropped corner changes the box, which still reaches the
        // fifth vertex at (20, 0, 5).
        expectBox(p.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(20, 10, 5), c.what);
    }
    // The hidden edge is the one from (10,0) to (10,10).
    OdDbPolyFaceMeshPtr p = squareAndTriangle(-2, 3);
    OdArray<OdDbEntity::Piece> pieces;
    p->getPieces(pieces);
    // The direction matters here. The triangle's closing edge goes from corner 3 back to corner 2,
    // that is from (10,10) to (10,0), and is rightly drawn over the same segment, so a test that
    // ignored direction would fail.
    for (const OdDbEntity::Piece& e : pieces)
        EXPECT_FALSE(e.start.isEqualTo(OdGePoint3d(10, 0, 0)) && e.end.isEqualTo(OdGePoint3d(10, 10, 0)));
}

TEST(PolyFaceMesh, RefusesFacesThatNameNoVertex) {
    // With five vertices the refused faces are: a 0 as first or second corner, corner 6, corner
    // -6, whose sign does not excuse its size, and a corner that follows a 0.
    const int bad[][4] = {{0, 1, 2, 0}, {1, 0, 2, 0}, {1, 2, 6, 0}, {1, 2, -6, 0}, {1, 2, 0, 3}};
    for (const auto& index : bad) {
        OdDbPolyFaceMeshPtr p = squareAndTriangle(2, 3);
        OdDbPolyFaceMesh::Face f;
        for (int k = 0; k < 4; ++k) f.index[k] = index[k];
        EXPECT_EQ(p->appendFace(f), eInvalidIndex) << index[0] << " " << index[1] << " " << index[2] << " " << index[3];
        // A refused face must leave the mesh as it was, with its two faces.
        EXPECT_EQ(p->numFaces(), 2u);
    }
}

TEST(Meshes, EveryTransformMovesTheirVertices) {
    OdGeMatrix3d move, turn, mirror, scale;
    move.setToTranslation(OdGeVector3d(100, 50, 7));
    turn.setToRotation(OdaPI2, OdGeVector3d::kXAxis);
    mirror.setToMirroring(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis);
    // The centre is not the origin, so the scaling also shifts points: (20, 20, 4) goes to (58,
    // 58, 10), as 1 + 3*19 = 58 and 1 + 3*3 = 10.
    scale.setToScaling(3, OdGePoint3d(1, 1, 1));
    // New meshes are built for each matrix, so the expected points come from one transform and not
    // from a chain of them.
    for (const OdGeMatrix3d& m : {move, turn, mirror, scale}) {
        OdDbPolygonMeshPtr g = grid(3, 3, false, false);
        OdDbPolyFaceMeshPtr f = squareAndTriangle(2, 3);
        ASSERT_EQ(g->transformBy(m), eOk);
        ASSERT_EQ(f->transformBy(m), eOk);
        expectNear(g->vertexAt(8).position, m * OdGePoint3d(20, 20, 4));
        // vertexAt counts from 0, unlike face corners, so this is the vertex that the faces call
        // 5.
        expectNear(f->vertexAt(4).position, m * OdGePoint3d(20, 0, 5));
    }
}

// A polygon mesh 2 x 3 closed in N, a polyface of a square with a hidden
// edge and a triangle, and the LINE after them.
const char* const kDrawing =
    "  0\nSECTION\n  2\nHEADER\n  9\n$HANDSEED\n  5\n100\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nPOLYLINE\n  5\n40\n  8\n0\n 62\n3\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n48\n 71\n2\n 72\n3\n 75\n6\n"
    "  0\nVERTEX\n  5\n41\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 70\n64\n"
    "  0\nVERTEX\n  5\n42\n  8\n0\n 10\n0\n 20\n10\n 30\n1\n 70\n64\n"
    "  0\nVERTEX\n  5\n43\n  8\n0\n 10\n0\n 20\n20\n 30\n2\n 70\n64\n"
    "  0\nVERTEX\n  5\n44\n  8\n0\n 62\n5\n 10\n10\n 20\n0\n 30\n0\n 70\n64\n"
    "  0\nVERTEX\n  5\n45\n  8\n0\n 10\n10\n 20\n10\n 30\n3\n 70\n64\n"
    "  0\nVERTEX\n  5\n46\n  8\n0\n 10\n10\n 20\n20\n 30\n6\n 70\n64\n"
    "  0\nSEQEND\n  5\n47\n  8\n0\n"
    "  0\nPOLYLINE\n  5\n50\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n64\n 71\n5\n 72\n2\n"
    "  0\nVERTEX\n  5\n51\n  8\nVL\n  6\nDASHED\n 10\n0\n 20\n0\n 30\n0\n 70\n192\n 91\n3\n"
    "  0\nVERTEX\n  5\n52\n  8\n0\n 10\n10\n 20\n0\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  5\n53\n  8\n0\n 10\n10\n 20\n10\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  5\n54\n  8\n0\n 10\n0\n 20\n10\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  5\n55\n  8\n0\n 10\n20\n 20\n0\n 30\n5\n 70\n192\n"
    "  0\nVERTEX\n  5\n56\n  8\n0\n 62\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n1\n 72\n-2\n 73\n3\n 74\n4\n"
    "  0\nVERTEX\n  5\n57\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n2\n 72\n5\n 73\n3\n"
    "  0\nSEQEND\n  5\n58\n  8\n0\n"
    "  0\nLINE\n  5\n60\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Gives the first entity of type T in the order of model space, or a null pointer when there is
// none. Callers use the null both to stop early and to prove that a mesh was not built.
template <class T>
OdSmartPtr<T> first(OdDbDatabase& db) {
    OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject();
    for (OdDbObjectId id : ms->entityIds()) {
        OdDbObjectPtr o = id.safeOpenObject();
        if (T* p = T::cast(o.get())) return OdSmartPtr<T>(p);
    }
    return OdSmartPtr<T>();
}

// Holds for the drawing as first read and again after it was written and read back, so it may
// check only what must survive that trip.
void expectMeshesOfTheDrawing(OdDbDatabase& db) {
    OdDbPolygonMeshPtr m = first<OdDbPolygonMesh>(db);
    ASSERT_FALSE(m.isNull());
    EXPECT_EQ(m->handle(), OdDbHandle(0x40));
    EXPECT_EQ(m->colorIndex(), 3);
    EXPECT_EQ(m->mSize(), 2);
    EXPECT_EQ(m->nSize(), 3);
    EXPECT_TRUE(m->isNClosed());
    EXPECT_FALSE(m->isMClosed());
    // The flags are 16 for a polygon mesh plus 32 for closed in N, which is why only isNClosed is
    // true.
    EXPECT_EQ(m->flags(), 48);
    EXPECT_EQ(m->polyMeshType(), OdDbPolygonMesh::kCubicSurfaceMesh);
    ASSERT_EQ(m->numVerts(), 6u);
    // Index 5 is i = 1, j = 2 in a grid with three vertices to a line: 1*3 + 2.
    expectNear(m->vertexAt(5).position, OdGePoint3d(10, 20, 6));
    EXPECT_EQ(m->vertexAt(3).colorIndex, 5);
    // A vertex record without a group 62 reports -1, which keeps "no colour given" apart from any
    // colour that was read.
    EXPECT_EQ(m->vertexAt(0).colorIndex, -1);
    OdArray<OdDbEntity::Piece> pieces;
    m->getPieces(pieces);
    // Two M lines of three edges, the third closing the line, and three N lines of one edge make
    // 9.
    EXPECT_EQ(pieces.size(), 2u * 3 + 3 * 1);

    OdDbPolyFaceMeshPtr f = first<OdDbPolyFaceMesh>(db);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f->handle(), OdDbHandle(0x50));
    ASSERT_EQ(f->numVertices(), 5u);
    ASSERT_EQ(f->numFaces(), 2u);
    EXPECT_EQ(f->faceAt(0).index[1], -2);
    EXPECT_EQ(f->faceAt(0).colorIndex, 1);
    EXPECT_EQ(f->faceAt(1).corners(), 3u);
    pieces.clear();
    f->getPieces(pieces);
    // The square loses the edge that starts at its corner -2 and keeps three; the triangle has all
    // three.
    EXPECT_EQ(pieces.size(), 3u + 3);
}

TEST(Meshes, ReadAndWriteTheirRecordsWithTheirHandles) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, kDrawing);
    expectMeshesOfTheDrawing(*db);
    const std::string written = dxf::writeDxf(*db);
    // Faces are VERTEX records too, so 56 and 57 follow the five vertices of the polyface. The
    // list also fixes the order of writing.
    EXPECT_EQ(handlesOf(written, "VERTEX"), (std::vector<std::string>{"41", "42", "43", "44", "45", "46", "51", "52",
                                                                       "53", "54", "55", "56", "57"}));
    EXPECT_EQ(handlesOf(written, "SEQEND"), (std::vector<std::string>{"47", "58"}));
    OdDbDatabasePtr again = OdDbDatabase::createObject(false);
    dxf::readDxf(*again, written);
    expectMeshesOfTheDrawing(*again);
    // Writing what was just read back must give the same entities text, so nothing drifts from one
    // round to the next.
    EXPECT_EQ(entitiesSection(dxf::writeDxf(*again)), entitiesSection(written));
}

TEST(Meshes, ACopyTakesNewRecordHandlesAndUndoKeepsThem) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, kDrawing);
    {
        OdDbPolyFaceMeshPtr f = first<OdDbPolyFaceMesh>(*db);
        OdDbEntityPtr copy = OdDbEntity::cast(f->clone().get());
        ASSERT_FALSE(copy.isNull());
        const OdDbPolyFaceMesh* c = OdDbPolyFaceMesh::cast(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->numFaces(), 2u);
        // The clone starts with 0 for its records' handles. Keeping the old ones would put the
        // same handle in the file twice.
        EXPECT_EQ(c->vertexAt(0).fileHandle, 0u);
        EXPECT_EQ(c->faceAt(0).fileHandle, 0u);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        ms->appendOdDbEntity(copy);
        copy->close();
    }
    const std::string written = dxf::writeDxf(*db);
    const std::vector<std::string> handles = handlesOf(written, "VERTEX");
    // The drawing's 6 + 7 records, then the copy's five vertices and two faces.
    ASSERT_EQ(handles.size(), 13u + 7);
    // The copy's vertex keeps its own layer, linetype and other tags.
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = written.find(what); at != std::string::npos; at = written.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("  8\nVL\n  6\nDASHED\n100\nAcDbVertex\n"), 2u) << written;
    EXPECT_EQ(count(" 70\n192\n 91\n3\n"), 2u);
    // Each handle of the copy is compared with all those before it, so it may repeat neither an
    // original nor another one of the copy's.
    for (size_t i = 13; i < handles.size(); ++i)
        for (size_t k = 0; k < i; ++k) EXPECT_NE(handles[i], handles[k]) << i;

    // Undo filing keeps the handles the records were read with.
    OdDbPolygonMeshPtr m = first<OdDbPolygonMesh>(*db);
    // The filer is written, rewound and read into a new mesh. Unlike a clone, which drops the
    // record handles, this trip must bring them back: index 2 is the third VERTEX, 0x43.
    OdDbMemoryFiler filer(db.get(), OdDbDwgFiler::kUndoFiler);
    m->dwgOutFields(&filer);
    filer.rewind();
    OdDbPolygonMeshPtr back = OdDbPolygonMesh::createObject();
    back->dwgInFields(&filer);
    EXPECT_EQ(back->vertexAt(2).fileHandle, 0x43u);
    EXPECT_EQ(back->seqendFileHandle(), 0x47u);
    EXPECT_EQ(back->nSize(), 3);
}

// Changes only the first match, so the pattern must be long enough to hit the intended record. A
// pattern that is not found fails the test and returns the text unchanged.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(Meshes, ThoseWhoseVerticesDoNotFitAreKeptAsRead) {
    struct Case {
        const char* what;
        std::string from, to;
        bool polygon;  // which of the two stays as read
    };
    // The polygon mesh has 6 vertices, so 3 x 3 = 9 asks for too many and 2 x 2 = 4 leaves some
    // over. The polyface has 5, so corner 6 is out of range, and so is -9, whose sign only hides
    // an edge.
    const Case cases[] = {
        {"M x N more than the vertices", " 71\n2\n 72\n3\n", " 71\n3\n 72\n3\n", true},
        {"M x N fewer than the vertices, not surface-fitted", " 71\n2\n 72\n3\n", " 71\n2\n 72\n2\n", true},
        {"no N count", " 71\n2\n 72\n3\n", " 71\n2\n", true},
        {"a face corner 0 first", " 71\n1\n 72\n-2\n", " 71\n0\n 72\n-2\n", false},
        {"a face corner beyond the vertices", " 71\n2\n 72\n5\n 73\n3\n", " 71\n2\n 72\n6\n 73\n3\n", false},
        {"a hidden corner beyond the vertices", " 71\n2\n 72\n5\n 73\n3\n", " 71\n2\n 72\n-9\n 73\n3\n", false},
        {"a record neither vertex nor face", " 70\n128\n 71\n2\n", " 70\n0\n 71\n2\n", false},
    };
    for (const Case& c : cases) {
        const std::string text = replaced(kDrawing, c.from, c.to);
        OdDbDatabasePtr db = OdDbDatabase::createObject(false);
        dxf::readDxf(*db, text);
        // Only the altered mesh may fall back to a raw entity; the other one must still be read as
        // a mesh.
        EXPECT_EQ(first<OdDbPolygonMesh>(*db).isNull(), c.polygon) << c.what;
        EXPECT_EQ(first<OdDbPolyFaceMesh>(*db).isNull(), !c.polygon) << c.what;
        dxf::OdDbRawEntityPtr raw = first<dxf::OdDbRawEntity>(*db);
        ASSERT_FALSE(raw.isNull()) << c.what;
        EXPECT_EQ(raw->handle(), OdDbHandle(c.polygon ? 0x40 : 0x50)) << c.what;
        // The raw entity holds the whole run of records: POLYLINE, 6 VERTEX and SEQEND make 8 for
        // the polygon mesh, and 1 + 7 + 1 make 9 for the polyface.
        EXPECT_EQ(raw->records().size(), c.polygon ? 8u : 9u) << c.what;
        raw.release();
        // Written back with what made it unusable.
        const std::string written = dxf::writeDxf(*db);
        EXPECT_NE(written.find(c.to), std::string::npos) << c.what;
        size_t vertices = 0;
        for (size_t at = written.find("  0\nVERTEX\n"); at != std::string::npos; at = written.find("  0\nVERTEX\n", at + 1))
            ++vertices;
        // Raw or not, both meshes write all their records: 6 + 7.
        EXPECT_EQ(vertices, 13u) << c.what;
        // The first and last VERTEX handles of each mesh.
        for (const char* h : {"41", "46", "51", "57"})
            EXPECT_NE(written.find(std::string("  5\n") + h + "\n"), std::string::npos) << c.what << " " << h;
    }
    // More vertices than the grid is what a surface-fitted mesh holds.
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    // The flags go from 48 to 52, adding the 4 of a surface-fitted mesh. The same 2 x 2 size over
    // 6 vertices was kept raw in the cases above without that flag.
    dxf::readDxf(*db, replaced(replaced(kDrawing, " 71\n2\n 72\n3\n", " 71\n2\n 72\n2\n"), " 70\n48\n", " 70\n52\n"));
    OdDbPolygonMeshPtr m = first<OdDbPolygonMesh>(*db);
    ASSERT_FALSE(m.isNull());
    EXPECT_EQ(m->numVerts(), 6u);
    OdArray<OdDbEntity::Piece> pieces;
    m->getPieces(pieces);
    // Only the 2 x 2 grid is drawn although all six vertices are kept. The mesh is closed in N,
    // but lines of two vertices get no closing edge.
    EXPECT_EQ(pieces.size(), 2u + 2);
}

}  // namespace
