// qvhost dump: the main fields of the entity kinds real drawings hold beside
// the basic ones.
#include "DumpKinds.h"

#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDb3dPolyline.h"
#include "oddb/OdDbDimension.h"
#include "oddb/OdDbEllipse.h"
#include "oddb/OdDbHatch.h"
#include "oddb/OdDbFace.h"
#include "oddb/OdDbLeader.h"
#include "oddb/OdDbMText.h"
#include "oddb/OdDbPolyFaceMesh.h"
#include "oddb/OdDbPolygonMesh.h"
#include "oddb/OdDbSolid.h"
#include "oddb/OdDbSpline.h"
#include "oddb/OdDbUnboundedLine.h"

namespace qvhost {
namespace {

Json Point(const OdGePoint3d& p) { return JsonPoint(p.x, p.y, p.z); }

// With n of 0 the pointer is not read and the result is an empty array, which is what a spline
// without fit points gets.
Json Points(const OdGePoint3d* pts, unsigned n) {
    std::vector<Json> items;
    for (unsigned i = 0; i < n; ++i) items.push_back(Point(pts[i]));
    return JsonArray(items);
}

// Vertices and widths are parallel arrays: entry i of widths holds the start and end width
// belonging to vertex i. Both are filled in the same pass and must stay equally long.
void Polyline2d(JsonObject& j, const OdDb2dPolyline* p) {
    std::vector<Json> verts, widths;
    for (unsigned i = 0; i < p->numVerts(); ++i) {
        const OdDb2dPolyline::Vertex& v = p->vertexAt(i);
        verts.push_back(Json::array({JsonNumber(v.position.x), JsonNumber(v.position.y), JsonNumber(v.bulge)}));
        widths.push_back(Json::array({JsonNumber(v.startWidth), JsonNumber(v.endWidth)}));
    }
    const OdGeVector3d n = p->normal();
    // The third number of a vertex is a bulge here but a z in the "3d" branch of KindFields, so a
    // reader has to look at polyType first.
    j.text("polyType", "2d")
        .boolean("closed", p->isClosed())
        .add("vertices", JsonArray(verts))
        .add("widths", JsonArray(widths))
        .number("elevation", p->elevation())
        .add("normal", JsonPoint(n.x, n.y, n.z));
}

}  // namespace

// Tries one cast after another and returns at the first match, having added that kind's members
// behind those already in j. EntityLine calls it after its own kinds and relies on the result:
// true ends the search, false sends the entity on to its class's dump protocol.
bool KindFields(JsonObject& j, const OdDbEntity* e) {
    if (const OdDb2dPolyline* p = OdDb2dPolyline::cast(e)) {
        Polyline2d(j, p);
        return true;
    }
    if (const OdDbSolid* s = OdDbSolid::cast(e)) {
        OdGePoint3d c[4];
        // Four corners are always written, in the entity's own index order; they are not
        // rearranged into an outline.
        for (OdUInt16 i = 0; i < 4; ++i) s->getPointAt(i, c[i]);
        j.add("corners", Points(c, 4)).number("thickness", s->thickness());
        return true;
    }
    if (const OdDbFace* f = OdDbFace::cast(e)) {
        OdGePoint3d c[4];
        for (OdUInt16 i = 0; i < 4; ++i) f->getVertexAt(i, c[i]);
        j.add("corners", Points(c, 4)).integer("invisibleEdges", f->invisibleEdges());
        return true;
    }
    if (const OdDbEllipse* el = OdDbEllipse::cast(e)) {
        // The major axis is a vector from the center, not a point: its length is the major radius,
        // and that length times the ratio gives the minor one. With axis (10,0,0) and ratio 0.5
        // the minor radius is 5.
        const OdGeVector3d a = el->majorAxis(), n = el->normal();
        j.add("center", Point(el->center()))
            .add("majorAxis", JsonPoint(a.x, a.y, a.z))
            .add("normal", JsonPoint(n.x, n.y, n.z))
            .number("ratio", el->radiusRatio())
            .number("startParam", el->startParam())
            .number("endParam", el->endParam());
        return true;
    }
    if (const OdDbUnboundedLine* l = OdDbUnboundedLine::cast(e)) {
        // No second point is written; any other point on the line is the base point plus a
        // multiple of this direction.
        const OdGeVector3d d = l->unitDir();
        j.add("basePoint", Point(l->basePoint())).add("direction", JsonPoint(d.x, d.y, d.z));
        return true;
    }
    if (const OdDbSpline* s = OdDbSpline::cast(e)) {
        // Knots, weights, control points and fit points each keep their own length, and an empty
        // one is written as [] rather than left out.
        std::vector<Json> knots, weights;
        for (double k : s->knots()) knots.push_back(JsonNumber(k));
        for (double w : s->weights()) weights.push_back(JsonNumber(w));
        j.integer("degree", s->degree())
            .integer("flags", s->flags())
            .add("knots", JsonArray(knots))
            .add("weights", JsonArray(weights))
            .add("controlPoints", Points(s->controlPoints().asArrayPtr(), s->controlPoints().size()))
            .add("fitPoints", Points(s->fitPoints().asArrayPtr(), s->fitPoints().size()));
        return true;
    }
    if (const OdDbMText* t = OdDbMText::cast(e)) {
        const OdGeVector3d d = t->direction();
        // "text" is the content with its inline formatting codes, "plainText" the same without
        // them. Both are written so that a reader need not parse the codes.
        j.text("text", t->contents().toUtf8())
            .text("plainText", t->text().toUtf8())
            .add("position", Point(t->location()))
            .add("direction", JsonPoint(d.x, d.y, d.z))
            .number("height", t->textHeight())
            .number("width", t->width())
            .integer("attachment", t->attachment());
        return true;
    }
    if (const OdDbDimension* d = OdDbDimension::cast(e)) {
        // Only the stored data is listed: the name of the block that holds the drawn picture, the
        // points and the text. No measured value is computed here.
        j.text("block", d->blockName().toUtf8())
            .integer("dimType", d->dimensionType())
            .add("defPoint", Point(d->dimLinePoint()))
            .add("textPoint", Point(d->textPosition()))
            .text("text", d->dimensionText().toUtf8())
            .text("dimStyle", d->dimensionStyleName().toUtf8());
        return true;
    }
    if (const OdDbHatch* h = OdDbHatch::cast(e)) {
        // The result is nested three deep: loops, then points, then [x, y]. The points are flat,
        // and their height is given once as "elevation".
        std::vector<Json> loops;
        for (const auto& loop : h->loops()) {
            std::vector<Json> pts;
            for (const OdGePoint2d& p : loop) pts.push_back(Json::array({JsonNumber(p.x), JsonNumber(p.y)}));
            loops.push_back(JsonArray(pts));
        }
        j.text("pattern", h->patternName().toUtf8())
            .boolean("solid", h->isSolidFill())
            .number("elevation", h->elevation())
            .add("loops", JsonArray(loops))
            .integer("patternLines", static_cast<long long>(h->patternLines().size()));
        return true;
    }
    if (const OdDb3dPolyline* p = OdDb3dPolyline::cast(e)) {
        std::vector<Json> verts;
        for (unsigned i = 0; i < p->numVerts(); ++i) verts.push_back(Point(p->vertexAt(i).position));
        j.text("polyType", "3d").boolean("closed", p->isClosed()).add("vertices", JsonArray(verts));
        return true;
    }
    if (const OdDbPolygonMesh* m = OdDbPolygonMesh::cast(e)) {
        std::vector<Json> verts;
        // The vertices form one flat list; mCount and nCount are written beside it so that a
        // reader can rebuild the grid.
        for (unsigned i = 0; i < m->numVerts(); ++i) verts.push_back(Point(m->vertexAt(i).position));
        j.text("polyType", "mesh")
            .integer("flags", m->flags())
            .integer("mCount", m->mSize())
            .integer("nCount", m->nSize())
            .boolean("mClosed", m->isMClosed())
            .boolean("nClosed", m->isNClosed())
            .integer("smoothType", m->polyMeshType())
            .add("vertices", JsonArray(verts));
        return true;
    }
    if (const OdDbPolyFaceMesh* m = OdDbPolyFaceMesh::cast(e)) {
        std::vector<Json> verts, faces;
        for (unsigned i = 0; i < m->numVertices(); ++i) verts.push_back(Point(m->vertexAt(i).position));
        for (unsigned i = 0; i < m->numFaces(); ++i) {
            const OdDbPolyFaceMesh::Face& f = m->faceAt(i);
            std::vector<Json> corners;
            // corners() limits how many index entries are read. The indices go out exactly as the
            // face holds them, sign and base included, so nothing here turns them into positions
            // in the "vertices" array.
            for (unsigned k = 0; k < f.corners(); ++k) corners.push_back(Json(f.index[k]));
            faces.push_back(JsonArray(corners));
        }
        j.text("polyType", "polyface")
            .integer("flags", m->flags())
            .add("vertices", JsonArray(verts))
            .add("faces", JsonArray(faces));
        return true;
    }
    if (const OdDbLeader* l = OdDbLeader::cast(e)) {
        std::vector<Json> verts;
        for (int i = 0; i < l->numVertices(); ++i) verts.push_back(Point(l->vertexAt(i)));
        j.add("vertices", JsonArray(verts))
            .boolean("arrowHead", l->hasArrowHead())
            .boolean("splined", l->isSplined())
            .text("dimStyle", l->dimensionStyle().toUtf8());
        return true;
    }
    // Nothing has been added to j at this point, so the caller can go on with another source of
    // fields.
    return false;
}

}  // namespace qvhost
