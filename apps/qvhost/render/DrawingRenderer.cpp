#include "oddb/OdProgressMeter.h"
#include "render/DrawingRenderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "oddb/OdCmColor.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdError.h"
#include "oddb/ge/OdGePoint2d.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace qvrender {
namespace {

const double kPi = 3.14159265358979323846;
const int kMaxSide = 32767;  // the largest picture side cairo draws
// The most primitives one picture draws: a tree of blocks may expand to more
// than any picture shows or memory holds.
const std::size_t kPrimitiveBudget = 500000;

// Cairo faces by font file, loaded once for the life of the program. Cairo
// keeps faces in caches of its own after a picture lets them go, and tells a
// face apart by the address of its FreeType face: a face freed and another
// loaded in its place would draw with the old one's glyphs.
cairo_font_face_t* FaceOf(const OdGiFontFile& font) {
    static std::mutex mutex;
    static FT_Library library = nullptr;
    static std::map<std::pair<std::string, int>, cairo_font_face_t*> faces;
    std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(font.path, font.faceIndex);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    cairo_font_face_t* cf = nullptr;
    FT_Face ft = nullptr;
    if ((library || FT_Init_FreeType(&library) == 0) &&
        FT_New_Face(library, font.path.c_str(), font.faceIndex, &ft) == 0) {
        // Outlines as the metrics measure them: unhinted.
        cf = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
        if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cf);
            FT_Done_Face(ft);
            cf = nullptr;
        }
    }
    faces[key] = cf;
    return cf;
}

bool Frozen(const OdDbObjectId& layerId) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(layerId.openObject(OdDb::kForRead));
    return !layer.isNull() && layer->isFrozen();
}

// Every visible model-space entity drawn into the recorder, with the
// entity's own colour and layer as the traits it starts from. An entity on a
// frozen layer is left out whole, a block reference with every part; a layer
// that is only off hides the primitives drawn on it.
// Pictures of this many entities on show their progress.
constexpr std::size_t kMeteredEntities = 200000;

void RecordModelSpace(OdDbDatabase* db, OdGiPrimitiveRecorder& recorder) {
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    std::map<OdDbObjectId, bool> frozen;
    std::size_t total = 0, done = 0;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ++total;
    OdProgressScope meter("rendering", total, kMeteredEntities);
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done() && !recorder.regenAbort(); it->step()) {
        meter.at(++done);
        OdDbEntityPtr entity = it->entity();
        if (entity.isNull() || entity->visibility() != OdDb::kVisible) continue;
        const OdDbObjectId layer = entity->layerId();
        auto f = frozen.find(layer);
        if (f == frozen.end()) f = frozen.emplace(layer, Frozen(layer)).first;
        if (f->second) continue;
        recorder.subEntityTraits().setTrueColor(entity->color());
        recorder.subEntityTraits().setLayer(layer);
        recorder.subEntityTraits().setFillType(kOdGiFillNever);
        try {
            entity->worldDraw(&recorder);
        } catch (const OdError&) {
            // An entity that cannot draw itself is left out of the picture.
        }
    }
}

struct LayerLook {
    bool shown = true;
    OdCmColor color;  // an index or RGB
    LayerLook() { color.setColorIndex(7); }
};

LayerLook LookOf(const OdDbObjectId& layerId, std::map<OdDbObjectId, LayerLook>& cache) {
    auto it = cache.find(layerId);
    if (it != cache.end()) return it->second;
    LayerLook look;
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(layerId.openObject(OdDb::kForRead));
    if (!layer.isNull()) {
        look.shown = !layer->isOff() && !layer->isFrozen();
        look.color = layer->color();
    }
    cache[layerId] = look;
    return look;
}

void RgbOf(const OdCmColor& c, int rgb[3]) {
    if (c.isByColor()) {
        rgb[0] = c.red();
        rgb[1] = c.green();
        rgb[2] = c.blue();
    } else if (c.isByLayer() || c.isByBlock()) {
        ColorIndexToRgb(7, rgb);  // by block outside a block, or a layer without a colour
    } else {
        ColorIndexToRgb(std::abs(static_cast<int>(c.colorIndex())), rgb);
    }
}

void SetColor(cairo_t* cr, const OdGiRecordedTraits& traits, const LayerLook& layer) {
    int rgb[3];
    RgbOf(traits.trueColor.isByLayer() ? layer.color : traits.trueColor, rgb);
    cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
}

// A point on the picture, in device units.
struct Pt {
    double x, y;
};

bool Same(const Pt& a, const Pt& b) { return a.x == b.x && a.y == b.y; }

// World to picture: x to the right, y down from the window's upper left
// corner, scale pixels a unit. Geometry is mapped here in double precision
// and cut to a box a little larger than the picture before cairo sees it,
// as cairo's fixed-point device coordinates cannot hold points far outside.
struct View {
    double left = 0, top = 0, scale = 1;
    int width = 1, height = 1;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box drawn into, device units

    View(double l, double t, double s, int w, int h) : left(l), top(t), scale(s), width(w), height(h) {
        const double margin = 8;  // wider than any stroke, so cut ends stay unseen
        x0 = -margin;
        y0 = -margin;
        x1 = w + margin;
        y1 = h + margin;
    }
    Pt map(const OdGePoint3d& p) const { return {(p.x - left) * scale, (top - p.y) * scale}; }
    bool meets(double ax, double ay, double bx, double by) const {
        return ax <= x1 && bx >= x0 && ay <= y1 && by >= y0;
    }
};

bool Finite(const Pt& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Cuts the run a + t (dx, dy), t in [t0, t1], to the view's box
// (Liang-Barsky); false when none of it is inside. The ends may be infinite.
bool ClipRun(const View& v, const Pt& a, double dx, double dy, double& t0, double& t1) {
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - v.x0, v.x1 - a.x, a.y - v.y0, v.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Cuts segment a-b to the view's box; false when none of it is inside.
bool ClipSegment(const View& v, Pt& a, Pt& b) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (!ClipRun(v, a, dx, dy, t0, t1)) return false;
    const Pt from = a;
    if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
    if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
    return true;
}

// Strokes the current path one device pixel wide, however far in or out the
// picture is zoomed.
void StrokeThin(cairo_t* cr) {
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// A dot two pixels across: a point, or a curve shorter than a pixel.
void Dot(cairo_t* cr, const View& v, const Pt& p) {
    if (!Finite(p) || !v.meets(p.x, p.y, p.x, p.y)) return;
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.x, p.y, 1.0, 0, 2 * kPi);
    cairo_fill(cr);
}

// An open run of device points, cut to the view.
void AddRun(cairo_t* cr, const View& v, const std::vector<Pt>& pts) {
    bool open = false;  // the path's current point ends the last segment drawn
    for (size_t i = 1; i < pts.size(); ++i) {
        Pt a = pts[i - 1], b = pts[i];
        if (!Finite(a) || !Finite(b) || !ClipSegment(v, a, b)) {
            open = false;
            continue;
        }
        if (!open || !Same(a, pts[i - 1])) cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        open = Same(b, pts[i]);
    }
}

bool Degenerate(const std::vector<Pt>& pts) {
    for (const Pt& p : pts)
        if (std::abs(p.x - pts[0].x) >= 0.5 || std::abs(p.y - pts[0].y) >= 0.5) return false;
    return true;
}

// A closed outline cut to the view's box (Sutherland-Hodgman); the box is
// convex, so the cut outline fills the same pixels inside the picture.
std::vector<Pt> ClipPolygon(const View& v, std::vector<Pt> pts) {
    for (int edge = 0; edge < 4 && !pts.empty(); ++edge) {
        auto inside = [&](const Pt& p) {
            switch (edge) {
            case 0: return p.x >= v.x0;
            case 1: return p.x <= v.x1;
            case 2: return p.y >= v.y0;
            default: return p.y <= v.y1;
            }
        };
        auto cross = [&](const Pt& a, const Pt& b) {
            const double t = edge == 0 ? (v.x0 - a.x) / (b.x - a.x)
                           : edge == 1 ? (v.x1 - a.x) / (b.x - a.x)
                           : edge == 2 ? (v.y0 - a.y) / (b.y - a.y)
                                       : (v.y1 - a.y) / (b.y - a.y);
            return Pt{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        };
        std::vector<Pt> out;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Pt& a = pts[(i + pts.size() - 1) % pts.size()];
            const Pt& b = pts[i];
            if (inside(b)) {
                if (!inside(a)) out.push_back(cross(a, b));
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
        pts.swap(out);
    }
    return pts;
}

void DrawPoints(cairo_t* cr, const View& v, const OdGiPrimitive& p) {
    std::vector<Pt> pts;
    pts.reserve(p.points.size());
    for (const OdGePoint3d& q : p.points) pts.push_back(v.map(q));
    if (pts.empty()) return;
    if (Degenerate(pts)) {
        Dot(cr, v, pts[0]);
        return;
    }
    if (p.kind == OdGiPrimitive::kPolyline) {
        AddRun(cr, v, pts);
        StrokeThin(cr);
        return;
    }
    for (const Pt& q : pts)
        if (!Finite(q)) return;
    const std::vector<Pt> cut = ClipPolygon(v, pts);
    if (cut.size() < 2) return;
    cairo_move_to(cr, cut[0].x, cut[0].y);
    for (size_t i = 1; i < cut.size(); ++i) cairo_line_to(cr, cut[i].x, cut[i].y);
    cairo_close_path(cr);
    if (p.traits.fillType == kOdGiFillAlways) cairo_fill_preserve(cr);
    StrokeThin(cr);
}

// The arc about device centre c of device radius r from device angle a
// through sweep (positive: the way device angles grow, clockwise on the
// picture).
void DrawArc(cairo_t* cr, const View& v, const Pt& c, double r, double a, double sweep) {
    if (!Finite(c) || !std::isfinite(r) || !std::isfinite(a) || !std::isfinite(sweep)) return;
    if (!v.meets(c.x - r, c.y - r, c.x + r, c.y + r)) return;
    double farthest = 0;  // a circle round the whole box misses it
    for (double x : {v.x0, v.x1})
        for (double y : {v.y0, v.y1}) farthest = std::max(farthest, std::hypot(x - c.x, y - c.y));
    if (farthest < r) return;
    if (r < 0.5) {
        Dot(cr, v, c);
        return;
    }
    sweep = std::max(-2 * kPi, std::min(2 * kPi, sweep));
    double lo = sweep >= 0 ? a : a + sweep;
    const double span = std::abs(sweep);
    const double boxSize = (v.x1 - v.x0) + (v.y1 - v.y0);
    if (r <= 4 * boxSize) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x, c.y, r, lo, lo + span);
        StrokeThin(cr);
        return;
    }
    // A radius many pictures long: the centre lies far outside the box, which
    // it sees under less than half a turn. Only the part of the arc within
    // those angles is drawn, as a polyline whose chords stay within a tenth
    // of a pixel of the curve.
    const double mid = std::atan2((v.y0 + v.y1) / 2 - c.y, (v.x0 + v.x1) / 2 - c.x);
    double from = 0, to = 0;
    for (double x : {v.x0, v.x1})
        for (double y : {v.y0, v.y1}) {
            double d = std::atan2(y - c.y, x - c.x) - mid;
            d = std::remainder(d, 2 * kPi);
            from = std::min(from, d);
            to = std::max(to, d);
        }
    from += mid;
    to += mid;
    const double step = 2 * std::sqrt(2 * 0.1 / r);
    std::vector<Pt> pts;
    for (int k = -2; k <= 2; ++k) {
        const double s = std::max(lo, from + 2 * kPi * k), e = std::min(lo + span, to + 2 * kPi * k);
        if (s >= e) continue;
        const int n = std::min(100000, std::max(1, static_cast<int>(std::ceil((e - s) / step))));
        pts.clear();
        for (int i = 0; i <= n; ++i) {
            const double t = s + (e - s) * i / n;
            pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
        }
        AddRun(cr, v, pts);
    }
    StrokeThin(cr);
}

void DrawCurve(cairo_t* cr, const View& v, const OdGiPrimitive& p) {
    const Pt c = v.map(p.center);
    const double r = std::abs(p.radius) * v.scale;
    if (p.kind == OdGiPrimitive::kCircle) {
        DrawArc(cr, v, c, r, 0, 2 * kPi);
        return;
    }
    // Counter-clockwise about the normal; seen from above that is clockwise
    // when the normal points down. The picture's y runs down, which turns
    // each angle and sweep round.
    const double start = std::atan2(p.startVector.y, p.startVector.x);
    const double sweep = p.normal.z < 0 ? -p.sweepAngle : p.sweepAngle;
    DrawArc(cr, v, c, r, -start, -sweep);
}

void DrawText(cairo_t* cr, const View& v, const OdGiPrimitive& p) {
    const OdGiTextStyle& style = p.textStyle;
    const std::vector<OdGiGlyph> glyphs = style.layout(p.text, -1, p.raw);
    if (glyphs.empty()) return;
    OdGeVector3d x = p.direction;
    if (x.length() == 0) x = OdGeVector3d::kXAxis;
    x.normalize();
    OdGeVector3d y = p.normal.crossProduct(x);
    if (y.length() == 0) y = OdGeVector3d::kYAxis;
    y.normalize();
    // Text frame (origin at the position, x along the baseline, y up) to the
    // picture, then the obliquing angle shearing x by y.
    const Pt o = v.map(p.position);
    const double s = v.scale, t = std::tan(style.obliquingAngle());
    cairo_matrix_t frame;
    cairo_matrix_init(&frame, s * x.x, -s * x.y, s * y.x, -s * y.y, o.x, o.y);
    const double det = frame.xx * frame.yy - frame.xy * frame.yx;
    if (!(std::abs(det) > 0) || !std::isfinite(det) || !Finite(o) || !std::isfinite(t)) return;  // seen edge on

    // Leave out text wholly outside the picture: its pen's run grown by two
    // ems all round, mapped to the picture.
    double em = 0;
    for (const OdGiGlyph& g : glyphs) em = std::max(em, g.emSize);
    const double end = glyphs.back().x + glyphs.back().advance;
    const double grow = 2 * em * (1 + std::abs(t));
    double dx0 = HUGE_VAL, dy0 = HUGE_VAL, dx1 = -HUGE_VAL, dy1 = -HUGE_VAL;
    for (double fx : {std::min(0.0, end) - grow, std::max(0.0, end) + grow})
        for (double fy : {-2 * em, 2 * em}) {
            double px = fx, py = fy;
            cairo_matrix_transform_point(&frame, &px, &py);
            dx0 = std::min(dx0, px);
            dx1 = std::max(dx1, px);
            dy0 = std::min(dy0, py);
            dy1 = std::max(dy1, py);
        }
    if (!v.meets(dx0, dy0, dx1, dy1)) return;

    cairo_save(cr);
    cairo_transform(cr, &frame);
    cairo_matrix_t shear;
    cairo_matrix_init(&shear, 1, 0, t, 1, 0, 0);
    cairo_transform(cr, &shear);
    // Glyphs in runs of one face and size.
    std::vector<cairo_glyph_t> run;
    for (size_t i = 0; i < glyphs.size();) {
        const OdGiGlyph& first = glyphs[i];
        size_t j = i;
        run.clear();
        for (; j < glyphs.size() && glyphs[j].font.path == first.font.path &&
               glyphs[j].font.faceIndex == first.font.faceIndex && glyphs[j].emSize == first.emSize;
             ++j)
            run.push_back({glyphs[j].glyphIndex, glyphs[j].x, 0});
        i = j;
        cairo_font_face_t* face = first.font.path.empty() ? nullptr : FaceOf(first.font);
        const double sx = first.emSize * style.xScale(), sy = first.emSize;
        if (!face || !(std::abs(sx) > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) continue;
        cairo_set_font_face(cr, face);
        cairo_matrix_t font;
        cairo_matrix_init(&font, sx, 0, 0, -sy, 0, 0);  // font space y runs down
        cairo_set_font_matrix(cr, &font);
        cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
    }
    cairo_restore(cr);
}

// A line without end (both ways, or from its first point on) cut to the
// view. Its direction is taken in the world, not between mapped points, so
// a base point far away loses nothing of it.
void DrawUnbounded(cairo_t* cr, const View& v, const OdGiPrimitive& p) {
    if (p.points.size() < 2) return;
    const Pt a = v.map(p.points[0]);
    const OdGeVector3d d = p.points[1] - p.points[0];
    const double dx = d.x * v.scale, dy = -d.y * v.scale;
    if (!Finite(a) || !std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return;
    double t0 = p.kind == OdGiPrimitive::kRay ? 0 : -HUGE_VAL, t1 = HUGE_VAL;
    if (!ClipRun(v, a, dx, dy, t0, t1) || !std::isfinite(t0) || !std::isfinite(t1)) return;
    cairo_move_to(cr, a.x + t0 * dx, a.y + t0 * dy);
    cairo_line_to(cr, a.x + t1 * dx, a.y + t1 * dy);
    StrokeThin(cr);
}

void DrawPrimitive(cairo_t* cr, const View& v, const OdGiPrimitive& p) {
    switch (p.kind) {
    case OdGiPrimitive::kPolyline:
    case OdGiPrimitive::kPolygon: DrawPoints(cr, v, p); return;
    case OdGiPrimitive::kCircle:
    case OdGiPrimitive::kCircularArc: DrawCurve(cr, v, p); return;
    case OdGiPrimitive::kText: DrawText(cr, v, p); return;
    case OdGiPrimitive::kXline:
    case OdGiPrimitive::kRay: DrawUnbounded(cr, v, p); return;
    }
}

enum class Format { kPng, kSvg, kPdf, kUnknown };

Format FormatOf(const std::string& path) {
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return Format::kPng;
    if (ext == "svg") return Format::kSvg;
    if (ext == "pdf") return Format::kPdf;
    return Format::kUnknown;
}

// What the picture is framed on: the box of everything drawn that has an
// end; lines without end count only when nothing else is drawn, by their
// base points.
OdGeExtents3d FrameOf(const OdGiPrimitiveRecorder& recorder) {
    OdGeExtents3d box = recorder.extents();
    if (box.isValidExtents()) return box;
    for (const OdGiPrimitive& p : recorder.primitives())
        if ((p.kind == OdGiPrimitive::kXline || p.kind == OdGiPrimitive::kRay) && !p.points.empty())
            box.addPoint(p.points[0]);
    return box;
}

// The world window the picture shows: the given one, else the frame's
// extents grown by a twentieth of their larger side all round; a drawing
// without size (one point, or points on top of each other) gets a square of
// 100 units about its middle, as an empty drawing gets (0,0)-(100,100).
bool WindowOf(const RenderOptions& options, const OdGeExtents3d& extents, OdGePoint2d& lo, OdGePoint2d& hi,
              std::string& error) {
    if (options.hasWindow) {
        lo.set(std::min(options.windowMin.x, options.windowMax.x), std::min(options.windowMin.y, options.windowMax.y));
        hi.set(std::max(options.windowMin.x, options.windowMax.x), std::max(options.windowMin.y, options.windowMax.y));
        if (!std::isfinite(hi.x - lo.x) || !std::isfinite(hi.y - lo.y)) {
            error = "render: the window is too large to draw";
            return false;
        }
        if (!(hi.x > lo.x) || !(hi.y > lo.y)) {
            error = "render: the window needs a width and a height";
            return false;
        }
        return true;
    }
    if (!extents.isValidExtents()) {
        lo.set(0, 0);
        hi.set(100, 100);
        return true;
    }
    const OdGePoint3d a = extents.minPoint(), b = extents.maxPoint();
    const double cx = a.x / 2 + b.x / 2, cy = a.y / 2 + b.y / 2;
    const double span = std::max(b.x - a.x, b.y - a.y), margin = 0.05 * span;
    const double w = (b.x - a.x) / 2 + margin, h = (b.y - a.y) / 2 + margin;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h)) {
        error = "render: the drawing's extents are too large to draw; give a --window";
        return false;
    }
    if (span <= 1e-12 * std::max({1.0, std::abs(cx), std::abs(cy)})) {
        lo.set(cx - 50, cy - 50);
        hi.set(cx + 50, cy + 50);
        if (!(hi.x > lo.x) || !(hi.y > lo.y)) {
            error = "render: the drawing lies too far from the origin to draw";
            return false;
        }
        return true;
    }
    lo.set(cx - w, cy - h);
    hi.set(cx + w, cy + h);
    return true;
}

}  // namespace

void ColorIndexToRgb(int index, int rgb[3]) {
    if (index == 7 || index <= 0 || index > 255) {
        rgb[0] = rgb[1] = rgb[2] = 0;  // black on white paper
        return;
    }
    const OdUInt32 packed = OdCmEntityColor::lookUpRGB(static_cast<OdUInt16>(index));
    rgb[0] = static_cast<int>((packed >> 16) & 0xFF);
    rgb[1] = static_cast<int>((packed >> 8) & 0xFF);
    rgb[2] = static_cast<int>(packed & 0xFF);
}

bool RenderDrawing(OdDbDatabase* db, const std::string& outputPath, const RenderOptions& options,
                   std::string& error) {
    const Format format = FormatOf(outputPath);
    if (format == Format::kUnknown) {
        error = "render: the output must end in .png, .svg or .pdf: " + outputPath;
        return false;
    }
    OdGiPrimitiveRecorder recorder(db);
    recorder.setPrimitiveLimit(kPrimitiveBudget);
    RecordModelSpace(db, recorder);
    if (recorder.limitReached())
        std::fprintf(stderr, "render: the drawing shows more than %zu primitives; only the first %zu are drawn\n",
                     kPrimitiveBudget, kPrimitiveBudget);

    OdGePoint2d lo, hi;
    if (!WindowOf(options, options.hasWindow ? OdGeExtents3d() : FrameOf(recorder), lo, hi, error)) return false;
    const double w = hi.x - lo.x, h = hi.y - lo.y;
    const int width = options.widthPixels > 0 ? options.widthPixels : 1600;
    const double rows = std::round(width * (h / w));
    if (width > kMaxSide || !(rows <= kMaxSide)) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "render: the picture would be %d x %.0f pixels; a side may have at most %d", width,
                      std::min(rows, 1e18), kMaxSide);
        error = text;
        return false;
    }
    const int height = std::max(1, static_cast<int>(rows));
    const View view(lo.x, hi.y, width / w, width, height);

    cairo_surface_t* surface = nullptr;
    switch (format) {
    case Format::kPng: surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height); break;
    case Format::kSvg: surface = cairo_svg_surface_create(outputPath.c_str(), width, height); break;
    case Format::kPdf: surface = cairo_pdf_surface_create(outputPath.c_str(), width, height); break;
    case Format::kUnknown: break;
    }
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "render: cannot write " + outputPath;
        if (surface) {
            error += std::string(": ") + cairo_status_to_string(cairo_surface_status(surface));
            cairo_surface_destroy(surface);
        }
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fontOptions);
    cairo_font_options_destroy(fontOptions);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    std::map<OdDbObjectId, LayerLook> layers;
    for (const OdGiPrimitive& p : recorder.primitives()) {
        const LayerLook look = LookOf(p.traits.layer, layers);
        if (!look.shown) continue;
        SetColor(cr, p.traits, look);
        DrawPrimitive(cr, view, p);
        cairo_new_path(cr);
    }
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = drawn == CAIRO_STATUS_SUCCESS;
    if (ok && format == Format::kPng) ok = cairo_surface_write_to_png(surface, outputPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        error = drawn != CAIRO_STATUS_SUCCESS ? "render: cannot draw " + outputPath + ": " + cairo_status_to_string(drawn)
                                              : "render: cannot write " + outputPath;
        std::remove(outputPath.c_str());
        return false;
    }
    return true;
}

}  // namespace qvrender

extern "C" bool qvrenderRenderDrawing(OdDbDatabase* db, const std::string& outputPath,
                                      const qvrender::RenderOptions& options, std::string& error) {
    return qvrender::RenderDrawing(db, outputPath, options, error);
}
