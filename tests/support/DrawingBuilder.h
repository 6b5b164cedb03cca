/*
 * Builds test geometry in the database held by db, which has to be set before the first call. The
 * helpers that make an entity create it, give it its geometry and pass it to append, which applies
 * the style, creates the layer or linetype record when it is missing, and adds the entity to its
 * owner. A block definition takes two stages: block returns an id, the drawing helpers fill it
 * when given that id as owner, and insert then places references to it.
 */
#pragma once
// Adds entities and block definitions to a drawing straight through the
// database (not through the host's entity lists), for fixtures to build on.
#include <vector>

#include "oddb/OdDb.h"

namespace qvtest {

struct Style {
    const wchar_t* layer = L"0";
    int color = 256;                    // by layer
    const wchar_t* linetype = nullptr;  // by layer
};

class DrawingBuilder {
public:
    void addLayer(const wchar_t* name) { addRecord<OdDbLayerTableRecord>(db->getLayerTableId(), name); }
    void addLinetype(const wchar_t* name) { addRecord<OdDbLinetypeTableRecord>(db->getLinetypeTableId(), name); }

    // Appends e to model space, or to block when one is given.
    OdDbObjectId append(OdDbEntity* e, const Style& s = Style(), OdDbObjectId block = OdDbObjectId()) {
        // Defaults go on first, because applied later they would overwrite the layer, color and
        // linetype set below.
        e->setDatabaseDefaults(db.get());
        // The layer record has to exist before the entity can refer to it by name. Entities may
        // share a layer, since a name already in the table is left alone.
        addLayer(s.layer);
        e->setLayer(OdString(s.layer));
        e->setColorIndex(static_cast<OdUInt16>(s.color));
        // With no linetype given, the entity keeps the one it got from the database defaults.
        if (s.linetype) {
            addLinetype(s.linetype);
            e->setLinetype(OdString(s.linetype));
        }
        // A null id selects model space. The owner is opened for writing because appending changes
        // it.
        OdDbObjectPtr owner = (block.isNull() ? db->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
        return OdDbBlockTableRecord::cast(owner.get())->appendOdDbEntity(e);
    }
    OdDbObjectId line(double x1, double y1, double x2, double y2, const Style& s = Style(),
                      OdDbObjectId block = OdDbObjectId()) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x1, y1, 0));
        l->setEndPoint(OdGePoint3d(x2, y2, 0));
        return append(l.get(), s, block);
    }
    OdDbObjectId circle(double x, double y, double r, const Style& s = Style(), OdDbObjectId block = OdDbObjectId()) {
        OdDbCirclePtr c = OdDbCircle::createObject();
        c->setCenter(OdGePoint3d(x, y, 0));
        c->setRadius(r);
        return append(c.get(), s, block);
    }
    OdDbObjectId arc(double x, double y, double r, double a0, double a1, const Style& s = Style(),
                     OdDbObjectId block = OdDbObjectId()) {
        OdDbArcPtr a = OdDbArc::createObject();
        a->setCenter(OdGePoint3d(x, y, 0));
        a->setRadius(r);
        // Angles are in radians and the arc runs counterclockwise from a0 to a1, so 0 and 1.5708
        // give the upper right quarter of the circle.
        a->setStartAngle(a0);
        a->setEndAngle(a1);
        return append(a.get(), s, block);
    }
    // An XLINE, or a RAY when ray, through (x, y) along (dx, dy).
    OdDbObjectId unbounded(bool ray, double x, double y, double dx, double dy, const Style& s = Style(),
                           OdDbObjectId block = OdDbObjectId()) {
        // Both branches are converted to the base class pointer, as the conditional needs one
        // common type.
        OdDbUnboundedLinePtr l = ray ? OdDbUnboundedLinePtr(OdDbRay::createObject())
                                     : OdDbUnboundedLinePtr(OdDbXline::createObject());
        l->setBasePoint(OdGePoint3d(x, y, 0));
        l->setUnitDir(OdGeVector3d(dx, dy, 0));
        return append(l.get(), s, block);
    }
    OdDbObjectId point(double x, double y, const Style& s = Style()) {
        OdDbPointPtr p = OdDbPoint::createObject();
        p->setPosition(OdGePoint3d(x, y, 0));
        return append(p.get(), s);
    }
    // Vertices as {x, y} or {x, y, bulge}.
    OdDbObjectId polyline(const std::vector<std::vector<double>>& xyb, bool closed, const Style& s = Style(),
                          OdDbObjectId block = OdDbObjectId()) {
        OdDbPolylinePtr p = OdDbPolyline::createObject();
        // Each entry needs at least two numbers. A bulge shapes the segment that leaves its
        // vertex: {0, 0, 1}, {10, 0} gives a half circle of radius 5, while a missing bulge means
        // a straight segment.
        for (unsigned i = 0; i < xyb.size(); ++i)
            p->addVertexAt(i, OdGePoint2d(xyb[i][0], xyb[i][1]), xyb[i].size() > 2 ? xyb[i][2] : 0.0);
        p->setClosed(closed);
        return append(p.get(), s, block);
    }
    OdDbObjectId text(double x, double y, double h, const wchar_t* s, const Style& st = Style()) {
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setPosition(OdGePoint3d(x, y, 0));
        t->setHeight(h);
        t->setTextString(s);
        return append(t.get(), st);
    }
    // An empty block definition.
    OdDbObjectId block(const wchar_t* name) {
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        // The name is set before the record is added, since the table finds its records by name.
        // Unlike addRecord, this does not look for an existing record, so pass a new name.
        b->setName(name);
        OdDbObjectPtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        return OdDbSymbolTable::cast(bt.get())->add(b.get());
    }
    // Here block is the definition to show and owner is where the reference goes, model space by
    // default. Passing another definition as owner nests the blocks. The scale is uniform and the
    // rotation is in radians.
    OdDbObjectId insert(OdDbObjectId block, double x, double y, double scale = 1, double rotation = 0,
                        const Style& s = Style(), OdDbObjectId owner = OdDbObjectId()) {
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(block);
        r->setPosition(OdGePoint3d(x, y, 0));
        r->setScaleFactors(OdGeScale3d(scale));
        r->setRotation(rotation);
        return append(r.get(), s, owner);
    }

    OdDbDatabasePtr db;

private:
    // Adds a named record to a symbol table, or returns without change when the name is present,
    // so append can call it for every entity.
    template <class Record>
    void addRecord(const OdDbObjectId& tableId, const wchar_t* name) {
        OdDbObjectPtr t = tableId.safeOpenObject(OdDb::kForWrite);
        if (OdDbSymbolTable::cast(t.get())->has(name)) return;
        OdSmartPtr<Record> r = Record::createObject();
        r->setName(name);
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }
};

}  // namespace qvtest
