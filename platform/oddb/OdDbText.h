#pragma once
// Single-line text. The position is the start of the baseline; for every
// alignment other than left/baseline the alignment point is the anchor and the
// position follows from it and the text extents.
#include "oddb/OdDbEntity.h"

class OdDbText : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbText);

public:
    OdDbText();

    OdString textString() const;
    void setTextString(const OdString& s);
    OdGePoint3d position() const;
    void setPosition(const OdGePoint3d& p);
    OdGePoint3d alignmentPoint() const;
    void setAlignmentPoint(const OdGePoint3d& p);
    bool isDefaultAlignment() const;
    double height() const;
    void setHeight(double h);
    double widthFactor() const;
    void setWidthFactor(double w);
    double oblique() const;  // radians
    void setOblique(double a);
    double rotation() const;  // radians
    void setRotation(double a);
    OdDbObjectId textStyle() const;
    void setTextStyle(OdDbObjectId styleId);
    // Name of the text style ("Standard" when none is set).
    OdString textStyleName() const;
    OdDb::TextHorzMode horizontalMode() const;
    void setHorizontalMode(OdDb::TextHorzMode m);
    OdDb::TextVertMode verticalMode() const;
    void setVerticalMode(OdDb::TextVertMode m);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    double thickness() const;
    void setThickness(double t);
    bool isMirroredInX() const;
    void mirrorInX(bool m);
    bool isMirroredInY() const;
    void mirrorInY(bool m);
    // Recomputes the position from the alignment point and the text extents.
    OdResult adjustAlignment(OdDbDatabase* db = nullptr);

    // Corners of the text box in the world (lower left, lower right, upper
    // right, upper left) from the text metrics.
    void getBoundingPoints(OdGePoint3dArray& points) const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void rebindSymbols(OdDbDatabase* db);

    // Text box in the text frame (x along the baseline from the position,
    // y up), from the metrics of the text's style at its height, width factor
    // and obliquing angle.
    void textFrameBox(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const;
    // Position the text is drawn at: the position, or for a non-default
    // alignment the point that the alignment point and the extents give.
    OdGePoint3d drawnPosition() const;
    // Directions of the text frame's x and y in the world at a rotation: a
    // text mirrored in X runs backwards, one mirrored in Y hangs upside down.
    void frameAxes(double rotation, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;

private:
    void realign();
    OdString m_text;
    OdGePoint3d m_position, m_alignment;
    double m_height = 0.0, m_widthFactor = 1.0, m_oblique = 0.0, m_rotation = 0.0, m_thickness = 0.0;
    OdDbObjectId m_style;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdInt16 m_horz = OdDb::kTextLeft, m_vert = OdDb::kTextBase;
    OdUInt8 m_mirror = 0;
};
typedef OdSmartPtr<OdDbText> OdDbTextPtr;
