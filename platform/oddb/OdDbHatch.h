#pragma once
// An area filled solid or with the lines of a pattern, bounded by loops of
// polylines or edges (lines, arcs, elliptical arcs, splines) in its plane.
// The record's own group codes are kept in order and written back as read;
// the boundary and the pattern lines are read from them, the loops as
// polygons (curved edges by chords).
#include <vector>

#include "oddb/OdDbEntity.h"
#include "oddb/ge/OdGePoint2d.h"

class OdDbHatch : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbHatch);

public:
    OdDbHatch() = default;

    // One line of the pattern: through base + k offset for every whole k,
    // dashed by dashes (drawn > 0, gap < 0, dot 0), in the plane's coordinates.
    struct PatternLine {
        double angle = 0.0;  // radians
        OdGePoint2d base;
        OdGeVector2d offset;
        std::vector<double> dashes;
    };
    // A group code and its value.
    struct Tag {
        int code = 0;
        bool text = false;
        OdString value;
    };

    OdString patternName() const;
    bool isSolidFill() const;
    OdGeVector3d normal() const;
    double elevation() const;
    // The loops in the plane's coordinates (closed, the last point not repeated).
    const std::vector<std::vector<OdGePoint2d>>& loops() const;
    const std::vector<PatternLine>& patternLines() const;
    // Whether the boundary was read whole (else the hatch shows nothing).
    bool hasBoundary() const;
    const std::vector<Tag>& tags() const;
    // Sets the record's own tags (and the plane) and reads the boundary and
    // pattern from them.
    void setTags(std::vector<Tag> tags, const OdGeVector3d& normal);

    // The pattern's line segments (or, filled solid, its fill as trapezoids:
    // four corners each; none for a boundary of too many corners), in the world.
    void patternSegments(std::vector<OdGePoint3d>& ends) const;
    void fillTrapezoids(std::vector<OdGePoint3d>& corners) const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    // Whether it follows its boundary objects, and their handles.
    bool isAssociative() const;
    std::vector<OdDbHandle> sourceHandles() const;
    // No longer follows them: the flag cleared, the links dropped.
    void removeAssociativity();
    // Other objects in their place, in the order sourceHandles gives them
    // (eInvalidInput for another count).
    OdResult setSourceHandles(const std::vector<OdDbHandle>& handles);

    // Any transform that keeps the plane a plane: the boundary (a circular
    // arc scaled unevenly becomes an elliptical one, as does a polyline's
    // bulge), the pattern lines, seed points, plane and gradient angle follow
    // it; a mirror draws the pattern mirrored. eInvalidInput for a transform
    // that flattens the plane, eNotApplicable for a boundary that did not read.
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

    // The paths and pattern as read, with where their tags are (the reader's own).
    struct Boundary;

private:
    void parse();
    void parse(Boundary& b);
    OdGePoint3d toWorld(const OdGePoint2d& p) const;

    std::vector<Tag> m_tags;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    // Read from the tags.
    OdString m_pattern;
    bool m_solid = false, m_whole = false;
    double m_elevation = 0.0;
    std::vector<std::vector<OdGePoint2d>> m_loops;
    std::vector<PatternLine> m_lines;
    std::vector<OdDbHandle> m_sources;
};
typedef OdSmartPtr<OdDbHatch> OdDbHatchPtr;
