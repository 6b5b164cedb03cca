/*
 * Records drawing calls as a list of primitives and computes boxes around them. One Impl object
 * serves as geometry, traits and context at once, so a trait set through one interface is stamped
 * on the primitives later drawn through another. Each geometry call goes through add, which
 * enforces the primitive limit and copies the current traits. The free functions work on a single
 * recorded primitive, and extents() joins their boxes.
 */
#include "oddb/gi/OdGiPrimitiveRecorder.h"

#include <algorithm>
#include <cmath>

class OdGiPrimitiveRecorder::Impl : public OdGiWorldGeometry,
                                    public OdGiSubEntityTraits,
                                    public OdGiContext {
public:
    explicit Impl(OdDbDatabase* database) : m_database(database) {
        // Brings the true colour in line with the default index, so the two agree before any
        // colour is set.
        m_traits.trueColor.setColorIndex(m_traits.colorIndex);
    }

    std::vector<OdGiPrimitive> primitives;
    // The largest size_t value, which in practice means no limit.
    std::size_t limit = static_cast<std::size_t>(-1);
    bool limitReached = false;
    OdGiPrimitive scratch;
    OdDbDatabase* m_database;

    // Traits.
    void setColor(std::uint16_t colorIndex) override {
        // The index and the true colour are two views of one setting, so both setters update both
        // fields.
        m_traits.colorIndex = colorIndex;
        m_traits.trueColor.setColorIndex(colorIndex);
    }
    std::uint16_t color() const override { return m_traits.colorIndex; }
    void setTrueColor(const OdCmColor& color) override {
        m_traits.trueColor = color;
        m_traits.colorIndex = color.colorIndex();
    }
    OdCmColor trueColor() const override { return m_traits.trueColor; }
    void setLayer(const OdDbObjectId& layerId) override { m_traits.layer = layerId; }
    OdDbObjectId layer() const override { return m_traits.layer; }
    void setLineType(const OdDbObjectId& lineTypeId) override { m_traits.lineType = lineTypeId; }
    OdDbObjectId lineType() const override { return m_traits.lineType; }
    void setFillType(OdGiFillType fillType) override { m_traits.fillType = fillType; }
    OdGiFillType fillType() const override { return m_traits.fillType; }

    // Context.
    OdDbDatabase* database() const override { return m_database; }

    // Geometry.
    void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
        OdGiPrimitive& p = add(OdGiPrimitive::kCircle);
        p.center = center;
        p.radius = radius;
        p.normal = normal;
    }
    void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType) override {
        // The reference from add is good only until the next add, since the vector may then move
        // its elements.
        OdGiPrimitive& p = add(OdGiPrimitive::kCircularArc);
        p.center = center;
        p.radius = radius;
        p.normal = normal;
        p.startVector = startVector;
        p.sweepAngle = sweepAngle;
        p.arcType = arcType;
    }
    void polyline(std::int32_t numVertices, const OdGePoint3d* vertexList,
                  const OdGeVector3d* normal) override {
        OdGiPrimitive& p = add(OdGiPrimitive::kPolyline);
        copyPoints(p, numVertices, vertexList);
        // Remembers whether the caller gave a normal, because the normal field alone cannot tell a
        // missing one from one equal to its default.
        p.hasNormal = normal != nullptr;
        if (normal) p.normal = *normal;
    }
    void polygon(std::int32_t numVertices, const OdGePoint3d* vertexList) override {
        copyPoints(add(OdGiPrimitive::kPolygon), numVertices, vertexList);
    }
    void xline(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint) override {
        add(OdGiPrimitive::kXline).points = {firstPoint, secondPoint};
    }
    void ray(const OdGePoint3d& basePoint, const OdGePoint3d& throughPoint) override {
        add(OdGiPrimitive::kRay).points = {basePoint, throughPoint};
    }
    void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
              double height, double width, double oblique, const OdString& msg) override {
        // This form takes size, width factor and slant as numbers and writes them into the text
        // style; the other form copies a whole style when one is given.
        OdGiPrimitive& p = addText(position, normal, direction);
        p.text = msg;
        p.textStyle.setTextSize(height);
        p.textStyle.setXScale(width);
        p.textStyle.setObliquingAngle(oblique);
    }
    void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
              const OdString& msg, std::int32_t length, bool raw,
              const OdGiTextStyle* textStyle) override {
        OdGiPrimitive& p = addText(position, normal, direction);
        // A negative length, or one not below the string's own, means the whole text: 3 of "ABCDE"
        // keeps "ABC", while -1 keeps all five characters.
        p.text = length >= 0 && length < msg.getLength() ? msg.left(length) : msg;
        p.raw = raw;
        p.styled = textStyle != nullptr;
        if (textStyle) p.textStyle = *textStyle;
    }

private:
    // Returns the primitive for the caller to fill in. Traits are copied at this moment, so a
    // later trait change does not alter what is already recorded.
    OdGiPrimitive& add(OdGiPrimitive::Kind kind) {
        // Past the budget a primitive is drawn into the scratch one and forgotten.
        if (primitives.size() >= limit) {
            // Set by the first call past the limit, not on reaching it: with a limit of 3, three
            // primitives leave it false and a fourth sets it.
            limitReached = true;
            // Reset each time so that points or text of an earlier dropped primitive do not pile
            // up. It gets neither kind nor traits, as it is never listed.
            scratch = OdGiPrimitive();
            return scratch;
        }
        primitives.emplace_back();
        primitives.back().kind = kind;
        primitives.back().traits = m_traits;
        return primitives.back();
    }
    OdGiPrimitive& addText(const OdGePoint3d& position, const OdGeVector3d& normal,
                           const OdGeVector3d& direction) {
        OdGiPrimitive& p = add(OdGiPrimitive::kText);
        p.position = position;
        p.normal = normal;
        p.direction = direction;
        return p;
    }
    static void copyPoints(OdGiPrimitive& p, std::int32_t n, const OdGePoint3d* pts) {
        // A null list or a count of zero or less leaves the primitive in place without points.
        if (n > 0 && pts) p.points.assign(pts, pts + n);
    }

    OdGiRecordedTraits m_traits;
};

OdGiPrimitiveRecorder::OdGiPrimitiveRecorder(OdDbDatabase* database)
    : m_impl(std::make_unique<Impl>(database)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
OdGiPrimitiveRecorder::~OdGiPrimitiveRecorder() = default;

// The three accessors hand out the same object. Its geometry and traits can be changed even
// through a const recorder, as constness does not pass through the pointer.
OdGiWorldGeometry& OdGiPrimitiveRecorder::geometry() const { return *m_impl; }
OdGiSubEntityTraits& OdGiPrimitiveRecorder::subEntityTraits() const { return *m_impl; }
OdGiContext* OdGiPrimitiveRecorder::context() const { return m_impl.get(); }

// Gives the same value for every deviation type and point.
double OdGiPrimitiveRecorder::deviation(OdGiDeviationType, const OdGePoint3d&) const {
    return m_deviation;
}

void OdGiPrimitiveRecorder::setDatabase(OdDbDatabase* database) { m_impl->m_database = database; }

const std::vector<OdGiPrimitive>& OdGiPrimitiveRecorder::primitives() const {
    return m_impl->primitives;
}

// Forgets the primitives and the limit flag but keeps the limit, the database and the current
// traits, so the next drawing starts with the last colour and layer set.
void OdGiPrimitiveRecorder::clear() {
    m_impl->primitives.clear();
    m_impl->limitReached = false;
}

void OdGiPrimitiveRecorder::setPrimitiveLimit(std::size_t limit) { m_impl->limit = limit; }
bool OdGiPrimitiveRecorder::limitReached() const { return m_impl->limitReached; }
// Ask to stop once something was dropped, since further drawing would not be recorded.
bool OdGiPrimitiveRecorder::regenAbort() const { return m_impl->limitReached; }

// Fills corners in the order lower left, lower right, upper right, upper left, as seen in the
// text's own axes. The box is measured in the text style's plane and then placed with x along the
// direction and y across it.
void odgiTextBoxCorners(const OdGiPrimitive& text, OdGePoint3d corners[4]) {
    OdGePoint3d lo, hi;
    text.textStyle.textExtentsBox(text.text, -1, text.raw, lo, hi);
    OdGeVector3d x = text.direction.isZeroLength() ? OdGeVector3d::kXAxis : text.direction.normal();
    OdGeVector3d n = text.normal.isZeroLength() ? OdGeVector3d::kZAxis : text.normal.normal();
    OdGeVector3d y = n.crossProduct(x);
    // The cross product vanishes when direction and normal are parallel; a vector perpendicular to
    // x then stands in for y.
    y = y.isZeroLength() ? x.perpVector() : y.normal();
    corners[0] = text.position + x * lo.x + y * lo.y;
    corners[1] = text.position + x * hi.x + y * lo.y;
    corners[2] = text.position + x * hi.x + y * hi.y;
    corners[3] = text.position + x * lo.x + y * hi.y;
}

namespace {

// Adds the arc of center, radius in the plane of normal from startVector
// through sweep radians: its end points and every axis extreme it passes.
void addArc(OdGeExtents3d& box, const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
            const OdGeVector3d& startVector, double sweep) {
    OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
    // Removes the part of the start vector along the normal, so that u lies in the arc's plane; if
    // nothing is left, any direction in that plane serves.
    OdGeVector3d u = startVector - n * n.dotProduct(startVector);
    u = u.isZeroLength() ? n.perpVector().normal() : u.normal();
    OdGeVector3d v = n.crossProduct(u);
    // A point on the arc at angle a from the start, with u and v as unit axes of its plane.
    auto at = [&](double a) { return center + u * (radius * std::cos(a)) + v * (radius * std::sin(a)); };
    const double full = 2.0 * 3.14159265358979323846;
    if (sweep < 0) {  // walk the same arc the other way round
        v = -v;
        sweep = -sweep;
    }
    // More than a full turn covers no new points.
    sweep = std::min(sweep, full);
    box.addPoint(at(0.0));
    box.addPoint(at(sweep));
    for (int axis = 0; axis < 3; ++axis) {
        // Along one axis the coordinate is u cos a + v sin a, whose extremes lie at atan2(v, u)
        // and at steps of pi from there. For radius 1 about the origin, from X through 3 pi/4
        // about Z, the y extreme is at pi/2, inside the sweep, so the box reaches y = 1 although
        // the end point is only at 0.707.
        double a = std::atan2(v[axis], u[axis]);
        for (double e : {a, a + full / 2, a - full / 2, a + full})
            if (e > 0.0 && e < sweep) box.addPoint(at(e));
    }
}

}  // namespace

// Returns an invalid box when there is nothing to bound, as for a polyline without points.
OdGeExtents3d odgiPrimitiveExtents(const OdGiPrimitive& p) {
    OdGeExtents3d box;
    switch (p.kind) {
    case OdGiPrimitive::kPolyline:
    case OdGiPrimitive::kPolygon:
        for (const OdGePoint3d& q : p.points) box.addPoint(q);
        break;
    case OdGiPrimitive::kCircle:
        // A circle is an arc of a full turn, so where it starts makes no difference to the box.
        addArc(box, p.center, p.radius, p.normal, p.normal.perpVector(), 2.0 * 3.14159265358979323846);
        break;
    case OdGiPrimitive::kCircularArc:
        addArc(box, p.center, p.radius, p.normal, p.startVector, p.sweepAngle);
        // A sector's straight edges run to the centre, which may lie outside the arc's own box. A
        // chord needs nothing more, as it joins two end points already added.
        if (p.arcType == kOdGiArcSector) box.addPoint(p.center);
        break;
    case OdGiPrimitive::kText: {
        OdGePoint3d corners[4];
        odgiTextBoxCorners(p, corners);
        for (const OdGePoint3d& q : corners) box.addPoint(q);
        break;
    }
    case OdGiPrimitive::kXline:
    case OdGiPrimitive::kRay: break;  // no box holds them
    }
    return box;
}

OdGeExtents3d OdGiPrimitiveRecorder::extents() const {
    OdGeExtents3d box;
    // Boxes that are invalid, such as those of rays, are ignored by addExt, so unbounded lines do
    // not spoil the total. Primitives dropped past the limit are not counted.
    for (const OdGiPrimitive& p : m_impl->primitives) box.addExt(odgiPrimitiveExtents(p));
    return box;
}
