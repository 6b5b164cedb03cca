// qvhost dump: the main fields of the entity kinds real drawings hold beside
// the basic ones.
#include "DumpKinds.h"

#include "oddb/OdDb2dPolyline.h"

namespace qvhost {
namespace {

void Polyline2d(JsonObject& j, const OdDb2dPolyline* p) {
    std::vector<std::string> verts, widths;
    for (unsigned i = 0; i < p->numVerts(); ++i) {
        const OdDb2dPolyline::Vertex& v = p->vertexAt(i);
        verts.push_back("[" + JsonNumber(v.position.x) + "," + JsonNumber(v.position.y) + "," + JsonNumber(v.bulge) +
                        "]");
        widths.push_back("[" + JsonNumber(v.startWidth) + "," + JsonNumber(v.endWidth) + "]");
    }
    const OdGeVector3d n = p->normal();
    j.text("polyType", "2d")
        .boolean("closed", p->isClosed())
        .add("vertices", JsonArray(verts))
        .add("widths", JsonArray(widths))
        .number("elevation", p->elevation())
        .add("normal", JsonPoint(n.x, n.y, n.z));
}

}  // namespace

bool KindFields(JsonObject& j, const OdDbEntity* e) {
    if (const OdDb2dPolyline* p = OdDb2dPolyline::cast(e)) {
        Polyline2d(j, p);
        return true;
    }
    return false;
}

}  // namespace qvhost
