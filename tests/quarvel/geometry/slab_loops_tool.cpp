// Test tool: reads a floor plan (LINE, ARC, CIRCLE, PLINE, GRIND, ERROR and
// PICK lines; BLOCK name ... END defines a block of such lines, INSERT name x
// y sx sy rotation places it), draws it on the outline layer of a fresh
// drawing (GRIND lines on the edge-grinding layer) and prints, for every pick, the slab loop found
// around it as a ring of points (arcs sampled in their direction of travel)
// followed by its measurement (SIZE width height up down left right), or
// NONE with the reason.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "QvDrawing.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"

namespace {

const qvtest::Style kSlab{L"SLAB", 7, nullptr};
const qvtest::Style kGrind{L"GRIND", 1, nullptr};

void PrintLoop(const std::vector<geom::SBoundLines>& loop)
{
    std::vector<geom::SPoint3> pts;
    for (const geom::SBoundLines& p : loop) {
        if (!p.bArc) {
            pts.push_back(p.EntryPoint());
            continue;
        }
        const double a0 = geom::Angle(p.ptCenter, p.ptStart);
        double a1 = geom::Angle(p.ptCenter, p.ptEnd);
        if (a1 <= a0)
            a1 += 2 * M_PI;
        const int steps = 1 + static_cast<int>(std::ceil((a1 - a0) / (2 * M_PI) * 512));
        for (int k = 0; k < steps; ++k) {
            const double t = p.bReversed ? a1 - (a1 - a0) * k / steps : a0 + (a1 - a0) * k / steps;
            pts.push_back(geom::Polar(p.ptCenter, t, p.dRadius));
        }
    }
    std::printf("LOOP %zu\n", pts.size());
    for (const geom::SPoint3& q : pts)
        std::printf("%.9f %.9f\n", q.x, q.y);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool pieces = argc == 3 && std::string(argv[1]) == "-p";
    if (argc != 2 && !pieces) {
        std::fprintf(stderr, "usage: qv_slab_loops [-p] PLAN\n");
        return 2;
    }
    std::ifstream in(argv[argc - 1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[argc - 1]);
        return 2;
    }
    qvtest::Drawing d;
    ResetEnvironment();
    CLineFilterModel outline(kOutlineFilter);
    outline.AddFilterRow("SLAB", AnyFilterText(), AnyFilterText(), -1);
    SetLineFilter(kOutlineFilter, outline.BuildLineFilter());
    CLineFilterModel grind(kGrindFilter);
    grind.AddFilterRow("GRIND", AnyFilterText(), AnyFilterText(), -1);
    SetLineFilter(kGrindFilter, grind.BuildLineFilter());

    std::vector<geom::SPoint3> picks;
    OdDbObjectId block;   // the block being defined, or null for model space
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        double a = 0, b = 0, c = 0, e = 0, f = 0;
        std::string name;
        if (kind == "LINE" && s >> a >> b >> c >> e) {
            d.line(a, b, c, e, kSlab, block);
        } else if (kind == "GRIND" && s >> a >> b >> c >> e) {
            d.line(a, b, c, e, kGrind, block);
        } else if (kind == "ARC" && s >> a >> b >> c >> e >> f) {
            d.arc(a, b, c, e, f, kSlab, block);
        } else if (kind == "CIRCLE" && s >> a >> b >> c) {
            d.circle(a, b, c, kSlab, block);
        } else if (kind == "BLOCK" && s >> name) {
            block = d.block(std::wstring(name.begin(), name.end()).c_str());
        } else if (kind == "END") {
            block = OdDbObjectId();
        } else if (kind == "INSERT" && s >> name >> a >> b >> c >> e >> f) {
            OdDbObjectPtr table = d.db->getBlockTableId().safeOpenObject(OdDb::kForRead);
            const OdDbObjectId def = OdDbSymbolTable::cast(table.get())->getAt(OdString(std::wstring(name.begin(), name.end())));
            const OdDbObjectId ref = d.insert(def, a, b, 1, f, qvtest::Style());
            OdDbObjectPtr o = ref.safeOpenObject(OdDb::kForWrite);
            OdDbBlockReference::cast(o.get())->setScaleFactors(OdGeScale3d(c, e, 1));
        } else if (kind == "PLINE") {
            // PLINE closed x y bulge x y bulge ...
            int closed = 0;
            s >> closed;
            std::vector<std::vector<double>> v;
            while (s >> a >> b >> c)
                v.push_back({a, b, c});
            d.polyline(v, closed != 0, kSlab, block);
        } else if (kind == "ERROR" && s >> a) {
            // ERROR e: the intersection tolerance setting, paper units
            g_Environment.Error = a;
            UpdateDerivedSettings();
        } else if (kind == "PICK" && s >> a >> b) {
            picks.emplace_back(a, b);
        }
    }
    for (const geom::SPoint3& p : picks) {
        const CSlabRegion r(p, 0);
        if (pieces)  // -p: the loop's pieces as stored, for reading by eye
            for (const geom::SBoundLines& b : r.Loop())
                std::printf("# %s %.3f,%.3f -> %.3f,%.3f%s\n", b.bArc ? "arc" : "line", b.EntryPoint().x,
                            b.EntryPoint().y, b.ExitPoint().x, b.ExitPoint().y, b.bReversed ? " (clockwise)" : "");
        if (r.Found()) {
            PrintLoop(r.Loop());
            std::printf("SIZE %.4f %.4f %.4f %.4f %.4f %.4f\n", r.GetSlabWidth(), r.GetSlabHeight(), r.GetGrindUp(),
                        r.GetGrindDown(), r.GetGrindLeft(), r.GetGrindRight());
        } else
            std::printf("NONE %d\n", static_cast<int>(r.Outcome()));
    }
    SetLineFilter(kOutlineFilter, nullptr);
    SetLineFilter(kGrindFilter, nullptr);
    return 0;
}
