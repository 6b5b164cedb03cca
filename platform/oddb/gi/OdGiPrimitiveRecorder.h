#pragma once
// A world draw that keeps every primitive it receives, with the traits in
// force when it was drawn, in drawing order. Pictures, proxy graphics and
// tests read the list back.
#include <cstdint>
#include <memory>
#include <vector>

#include "oddb/ge/OdGeExtents3d.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "oddb/gi/OdGiWorldDraw.h"

// The sub-entity traits at the moment of one primitive.
struct OdGiRecordedTraits {
    std::uint16_t colorIndex = 256;  // by layer until set
    OdCmColor trueColor;             // the colour as last set, index or RGB
    OdGiFillType fillType = kOdGiFillNever;
    OdDbObjectId layer;
    OdDbObjectId lineType;
};

struct OdGiPrimitive {
    enum Kind { kCircle, kCircularArc, kPolyline, kPolygon, kText, kXline, kRay };
    Kind kind = kPolyline;
    OdGiRecordedTraits traits;

    // kPolyline, kPolygon; kXline and kRay: the two points it was drawn through
    // (a ray starts at the first).
    std::vector<OdGePoint3d> points;
    OdGePoint3d center;               // kCircle, kCircularArc
    double radius = 0.0;
    OdGeVector3d normal = OdGeVector3d::kZAxis;  // every kind (kPolyline: when given)
    bool hasNormal = true;            // false for a polyline drawn without one
    OdGeVector3d startVector = OdGeVector3d::kXAxis;  // kCircularArc
    double sweepAngle = 0.0;          // kCircularArc, radians
    OdGiArcType arcType = kOdGiArcSimple;

    // kText. The style holds size, width factor and obliquing angle for both
    // text forms; for the plain form it is the default style with the given
    // height, width and oblique. text holds only the characters drawn.
    OdGePoint3d position;
    OdGeVector3d direction = OdGeVector3d::kXAxis;
    OdString text;
    bool raw = true;
    bool styled = false;  // drawn with a display text style
    OdGiTextStyle textStyle;
};

class OdGiPrimitiveRecorder : public OdGiWorldDraw {
public:
    explicit OdGiPrimitiveRecorder(OdDbDatabase* database = nullptr);
    ~OdGiPrimitiveRecorder() override;
    OdGiPrimitiveRecorder(const OdGiPrimitiveRecorder&) = delete;
    OdGiPrimitiveRecorder& operator=(const OdGiPrimitiveRecorder&) = delete;

    OdGiWorldGeometry& geometry() const override;
    OdGiSubEntityTraits& subEntityTraits() const override;
    OdGiContext* context() const override;
    OdGiRegenType regenType() const override { return m_regenType; }
    // True once the primitive budget is used up: drawing should stop.
    bool regenAbort() const override;
    bool isDragging() const override { return m_dragging; }
    double deviation(OdGiDeviationType type, const OdGePoint3d& point) const override;

    void setRegenType(OdGiRegenType type) { m_regenType = type; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    void setDeviation(double deviation) { m_deviation = deviation; }
    void setDatabase(OdDbDatabase* database);

    const std::vector<OdGiPrimitive>& primitives() const;
    // Forgets the primitives; the traits stay as they are.
    void clear();
    // Keeps at most limit primitives (no limit by default); those beyond it
    // are dropped and limitReached() tells that the recording is incomplete.
    void setPrimitiveLimit(std::size_t limit);
    bool limitReached() const;
    // Box around everything recorded that has an end (invalid when nothing
    // does): lines without end leave it as it is.
    OdGeExtents3d extents() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
    OdGiRegenType m_regenType = kOdGiStandardDisplay;
    bool m_dragging = false;
    double m_deviation = 0.0;
};

// The four corners of a recorded text's extents box in world coordinates:
// lower left, lower right, upper right, upper left.
void odgiTextBoxCorners(const OdGiPrimitive& text, OdGePoint3d corners[4]);

// Box around one recorded primitive: exact for curves, the text's box for
// text, invalid for a line without end.
OdGeExtents3d odgiPrimitiveExtents(const OdGiPrimitive& primitive);
