#include "render/DrawingRenderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "oddb/OdCmColor.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdError.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace qvrender {
namespace {

// Faces by file, loaded once per picture; cairo keeps a reference to each.
class FaceCache {
public:
    FaceCache() { FT_Init_FreeType(&library_); }
    ~FaceCache() {
        for (auto& f : faces_) cairo_font_face_destroy(f.second.cairo);
        for (auto& f : faces_) FT_Done_Face(f.second.ft);
        FT_Done_FreeType(library_);
    }
    cairo_font_face_t* face(const OdGiFontFile& font) {
        const std::string key = font.path + "#" + std::to_string(font.faceIndex);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second.cairo;
        FT_Face ft = nullptr;
        if (FT_New_Face(library_, font.path.c_str(), font.faceIndex, &ft) != 0) return nullptr;
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
        faces_[key] = {ft, cf};
        return cf;
    }

private:
    struct Face {
        FT_Face ft;
        cairo_font_face_t* cairo;
    };
    FT_Library library_ = nullptr;
    std::map<std::string, Face> faces_;
};

struct Recorded {
    std::vector<OdGiPrimitive> primitives;
    OdGeExtents3d extents;
};

// Every visible model-space entity drawn into one recorder, with the
// entity's own colour and layer as the traits it starts from.
Recorded RecordModelSpace(OdDbDatabase* db) {
    Recorded out;
    OdGiPrimitiveRecorder recorder(db);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr entity = it->entity();
        if (entity.isNull() || entity->visibility() != OdDb::kVisible) continue;
        recorder.subEntityTraits().setTrueColor(entity->color());
        recorder.subEntityTraits().setLayer(entity->layerId());
        recorder.subEntityTraits().setFillType(kOdGiFillNever);
        try {
            entity->worldDraw(&recorder);
        } catch (const OdError&) {
            // An entity that cannot draw itself is left out of the picture.
        }
    }
    out.primitives = recorder.primitives();
    out.extents = recorder.extents();
    return out;
}

struct LayerLook {
    bool shown = true;
    int colorIndex = 7;
};

LayerLook LookOf(const OdDbObjectId& layerId, std::map<OdDbObjectId, LayerLook>& cache) {
    auto it = cache.find(layerId);
    if (it != cache.end()) return it->second;
    LayerLook look;
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(layerId.openObject(OdDb::kForRead));
    if (!layer.isNull()) {
        look.shown = !layer->isOff() && !layer->isFrozen();
        look.colorIndex = std::abs(static_cast<int>(layer->colorIndex()));
    }
    cache[layerId] = look;
    return look;
}

void SetColor(cairo_t* cr, const OdGiRecordedTraits& traits, const LayerLook& layer) {
    const OdCmColor& c = traits.trueColor;
    int rgb[3];
    if (c.isByColor()) {
        rgb[0] = c.red();
        rgb[1] = c.green();
        rgb[2] = c.blue();
    } else if (c.isByLayer()) {
        ColorIndexToRgb(layer.colorIndex, rgb);
    } else if (c.isByBlock()) {
        ColorIndexToRgb(7, rgb);
    } else {
        ColorIndexToRgb(c.colorIndex(), rgb);
    }
    cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
}

// Strokes the current path one device pixel wide.
void StrokeThin(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawText(cairo_t* cr, const OdGiPrimitive& p, FaceCache& faces) {
    const OdGiTextStyle& style = p.textStyle;
    const std::vector<OdGiGlyph> glyphs = style.layout(p.text, -1, p.raw);
    if (glyphs.empty()) return;
    OdGeVector3d x = p.direction;
    if (x.length() == 0) x = OdGeVector3d::kXAxis;
    x.normalize();
    OdGeVector3d y = p.normal.crossProduct(x);
    if (y.length() == 0) y = OdGeVector3d::kYAxis;
    y.normalize();
    cairo_save(cr);
    // Text frame: origin at the position, x along the baseline, y up; the
    // obliquing angle shears x by y.
    cairo_matrix_t frame;
    cairo_matrix_init(&frame, x.x, x.y, y.x, y.y, p.position.x, p.position.y);
    cairo_transform(cr, &frame);
    cairo_matrix_t shear;
    cairo_matrix_init(&shear, 1, 0, std::tan(style.obliquingAngle()), 1, 0, 0);
    cairo_transform(cr, &shear);
    for (const OdGiGlyph& g : glyphs) {
        cairo_font_face_t* face = faces.face(g.font);
        if (!face || g.emSize <= 0) continue;
        cairo_set_font_face(cr, face);
        cairo_matrix_t font;
        cairo_matrix_init(&font, g.emSize * style.xScale(), 0, 0, -g.emSize, 0, 0);  // font space y runs down
        cairo_set_font_matrix(cr, &font);
        cairo_glyph_t glyph = {g.glyphIndex, g.x, 0};
        cairo_show_glyphs(cr, &glyph, 1);
    }
    cairo_restore(cr);
}

void DrawPrimitive(cairo_t* cr, const OdGiPrimitive& p, FaceCache& faces) {
    switch (p.kind) {
    case OdGiPrimitive::kPolyline:
    case OdGiPrimitive::kPolygon: {
        if (p.points.empty()) return;
        cairo_move_to(cr, p.points[0].x, p.points[0].y);
        for (size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
        if (p.kind == OdGiPrimitive::kPolygon) {
            cairo_close_path(cr);
            if (p.traits.fillType == kOdGiFillAlways) {
                cairo_fill_preserve(cr);
            }
        }
        StrokeThin(cr);
        return;
    }
    case OdGiPrimitive::kCircle:
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.center.x, p.center.y, p.radius, 0, 2 * M_PI);
        StrokeThin(cr);
        return;
    case OdGiPrimitive::kCircularArc: {
        double start = std::atan2(p.startVector.y, p.startVector.x);
        double sweep = p.normal.z < 0 ? -p.sweepAngle : p.sweepAngle;
        cairo_new_sub_path(cr);
        if (sweep >= 0)
            cairo_arc(cr, p.center.x, p.center.y, p.radius, start, start + sweep);
        else
            cairo_arc_negative(cr, p.center.x, p.center.y, p.radius, start, start + sweep);
        StrokeThin(cr);
        return;
    }
    case OdGiPrimitive::kText:
        DrawText(cr, p, faces);
        return;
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
    const Recorded drawing = RecordModelSpace(db);

    OdGePoint3d lo(0, 0, 0), hi(100, 100, 0);
    if (options.hasWindow) {
        lo.set(std::min(options.windowMin.x, options.windowMax.x), std::min(options.windowMin.y, options.windowMax.y), 0);
        hi.set(std::max(options.windowMin.x, options.windowMax.x), std::max(options.windowMin.y, options.windowMax.y), 0);
    } else if (drawing.extents.isValidExtents()) {
        lo = drawing.extents.minPoint();
        hi = drawing.extents.maxPoint();
        const double margin = 0.05 * std::max(hi.x - lo.x, hi.y - lo.y) + 1e-9;
        lo.set(lo.x - margin, lo.y - margin, 0);
        hi.set(hi.x + margin, hi.y + margin, 0);
    }
    double w = hi.x - lo.x, h = hi.y - lo.y;
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    const int width = options.widthPixels > 0 ? options.widthPixels : 1600;
    const int height = std::max(1, static_cast<int>(std::lround(width * h / w)));
    const double scale = width / w;

    cairo_surface_t* surface = nullptr;
    switch (format) {
    case Format::kPng: surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height); break;
    case Format::kSvg: surface = cairo_svg_surface_create(outputPath.c_str(), width, height); break;
    case Format::kPdf: surface = cairo_pdf_surface_create(outputPath.c_str(), width, height); break;
    case Format::kUnknown: break;
    }
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "render: cannot write " + outputPath;
        if (surface) cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // World to device: y up, the window filling the picture.
    cairo_matrix_t view;
    cairo_matrix_init(&view, scale, 0, 0, -scale, -lo.x * scale, hi.y * scale);
    cairo_set_matrix(cr, &view);

    {
        FaceCache faces;
        std::map<OdDbObjectId, LayerLook> layers;
        for (const OdGiPrimitive& p : drawing.primitives) {
            const LayerLook look = LookOf(p.traits.layer, layers);
            if (!look.shown) continue;
            SetColor(cr, p.traits, look);
            DrawPrimitive(cr, p, faces);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        if (format == Format::kPng && cairo_surface_write_to_png(surface, outputPath.c_str()) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            error = "render: cannot write " + outputPath;
            return false;
        }
        cairo_surface_finish(surface);
        const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        if (!ok) {
            error = "render: cannot write " + outputPath;
            return false;
        }
    }
    return true;
}

}  // namespace qvrender
