#pragma once
// What the mesh kinds do alike with their vertices (each a position in the
// world with the flags, colour, handle and other tags of its VERTEX record):
// extents, transforms, grips, filing and the codes they model.
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbKeptTags.h"

namespace oddbmesh {

template <class Vertex>
OdResult extents(const OdArray<Vertex>& verts, OdGeExtents3d& e) {
    if (verts.isEmpty()) return eInvalidExtents;
    OdGeExtents3d box;
    for (const Vertex& v : verts) box.addPoint(v.position);
    e = box;
    return eOk;
}

template <class Vertex>
void transform(OdArray<Vertex>& verts, const OdGeMatrix3d& m) {
    for (Vertex& v : verts) v.position.transformBy(m);
}

template <class Vertex>
void grips(const OdArray<Vertex>& verts, OdGePoint3dArray& g) {
    for (const Vertex& v : verts) g.append(v.position);
}

template <class Vertex>
void moveGrips(OdArray<Vertex>& verts, const OdDbIntArray& idx, const OdGeVector3d& off) {
    for (int i : idx)
        if (i >= 0 && static_cast<unsigned>(i) < verts.size()) verts[static_cast<unsigned>(i)].position += off;
}

// Handles go with undo only: a copy is a new object whose records get new ones.
template <class Vertex>
void fileOut(OdDbDwgFiler* f, const OdArray<Vertex>& verts) {
    const bool handles = f->filerType() == OdDbDwgFiler::kUndoFiler;
    f->wrInt32(static_cast<OdInt32>(verts.size()));
    for (const Vertex& v : verts) {
        f->wrPoint3d(v.position);
        f->wrInt32(v.flags);
        f->wrInt32(v.colorIndex);
        f->wrInt64(static_cast<OdInt64>(handles ? v.fileHandle : 0));
        oddbkept::fileOut(f, v.own);
    }
}

template <class Vertex>
void fileIn(OdDbDwgFiler* f, OdArray<Vertex>& verts) {
    verts.clear();
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) {
        Vertex v;
        v.position = f->rdPoint3d();
        v.flags = f->rdInt32();
        v.colorIndex = f->rdInt32();
        v.fileHandle = static_cast<OdUInt64>(f->rdInt64());
        oddbkept::fileIn(f, v.own);
        if (f->filerStatus() == eOk) verts.append(v);
    }
}

// The codes of a VERTEX record a mesh's vertex or face models.
inline bool isModelledCode(int code) {
    return code == 10 || code == 20 || code == 30 || code == 62 || (code >= 70 && code <= 74);
}

}  // namespace oddbmesh
