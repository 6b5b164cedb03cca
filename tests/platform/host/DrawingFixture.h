#pragma once
// A fresh working database for each test, with helpers that add entities
// straight through the database (not through the host's entity lists).
#include <string>
#include <vector>

#include "HostFixture.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbLinetypeTable.h"
#include "oddb/OdDbLinetypeTableRecord.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbText.h"

namespace hosttest {

struct Style {
    const wchar_t* layer = L"0";
    int color = 256;                  // by layer
    const wchar_t* linetype = nullptr;  // by layer
};

class DrawingTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        HostTest::TearDown();
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = nullptr;
    }

    void addLayer(const wchar_t* name)
    {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        if (OdDbSymbolTable::cast(t.get())->has(name))
            return;
        OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
        r->setName(name);
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }
    void addLinetype(const wchar_t* name)
    {
        OdDbObjectPtr t = db->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
        if (OdDbSymbolTable::cast(t.get())->has(name))
            return;
        OdSmartPtr<OdDbLinetypeTableRecord> r = OdDbLinetypeTableRecord::createObject();
        r->setName(name);
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }

    OdDbObjectId append(OdDbEntity* e, const Style& s = Style())
    {
        e->setDatabaseDefaults(db.get());
        addLayer(s.layer);
        e->setLayer(OdString(s.layer));
        e->setColorIndex(static_cast<OdUInt16>(s.color));
        if (s.linetype) {
            addLinetype(s.linetype);
            e->setLinetype(OdString(s.linetype));
        }
        OdDbObjectPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return OdDbBlockTableRecord::cast(ms.get())->appendOdDbEntity(e);
    }
    OdDbObjectId line(double x1, double y1, double x2, double y2, const Style& s = Style())
    {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x1, y1, 0));
        l->setEndPoint(OdGePoint3d(x2, y2, 0));
        return append(l.get(), s);
    }
    OdDbObjectId circle(double x, double y, double r, const Style& s = Style())
    {
        OdDbCirclePtr c = OdDbCircle::createObject();
        c->setCenter(OdGePoint3d(x, y, 0));
        c->setRadius(r);
        return append(c.get(), s);
    }
    OdDbObjectId arc(double x, double y, double r, double a0, double a1, const Style& s = Style())
    {
        OdDbArcPtr a = OdDbArc::createObject();
        a->setCenter(OdGePoint3d(x, y, 0));
        a->setRadius(r);
        a->setStartAngle(a0);
        a->setEndAngle(a1);
        return append(a.get(), s);
    }
    OdDbObjectId point(double x, double y, const Style& s = Style())
    {
        OdDbPointPtr p = OdDbPoint::createObject();
        p->setPosition(OdGePoint3d(x, y, 0));
        return append(p.get(), s);
    }
    OdDbObjectId polyline(const std::vector<std::vector<double>>& xyb, bool closed, const Style& s = Style())
    {
        OdDbPolylinePtr p = OdDbPolyline::createObject();
        for (unsigned i = 0; i < xyb.size(); ++i)
            p->addVertexAt(i, OdGePoint2d(xyb[i][0], xyb[i][1]), xyb[i].size() > 2 ? xyb[i][2] : 0.0);
        p->setClosed(closed);
        return append(p.get(), s);
    }
    OdDbObjectId text(double x, double y, double h, const wchar_t* s, const Style& st = Style())
    {
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setPosition(OdGePoint3d(x, y, 0));
        t->setHeight(h);
        t->setTextString(s);
        return append(t.get(), st);
    }

    // Identifiers of a selection set's members, in order.
    static std::vector<OdDbObjectId> members(const sds_name ss)
    {
        std::vector<OdDbObjectId> ids;
        sds_name e;
        for (long i = 0; icedSSName(ss, i, e) == RTNORM; ++i) {
            OdDbObjectId id;
            EXPECT_EQ(oddbGetObjectId(id, e), eOk);
            ids.push_back(id);
        }
        return ids;
    }
    static sds_name* nameOf(const OdDbObjectId& id, sds_name& n)
    {
        oddbGetAdsName(n, id);
        return &n;
    }

    OdDbDatabasePtr db;
};

}  // namespace hosttest
