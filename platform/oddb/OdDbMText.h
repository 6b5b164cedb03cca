#pragma once
// Multi-line text (MTEXT): contents with formatting codes, laid out in lines
// from its location by its attachment point, wrapped to its width (0: no
// wrapping) with the metrics TEXT uses. \P breaks a line, \H sets the
// height, \C and \c the colour; the other codes are taken out of the text.
#include <vector>

#include "oddb/OdCmColor.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbObjectId.h"

class OdDbMText : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbMText);

public:
    enum AttachmentPoint {
        kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
        kBottomLeft, kBottomCenter, kBottomRight
    };

    OdDbMText() = default;

    OdGePoint3d location() const;
    void setLocation(const OdGePoint3d& p);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    // Direction of the lines in the world.
    OdGeVector3d direction() const;
    void setDirection(const OdGeVector3d& d);
    double textHeight() const;
    void setTextHeight(double h);
    double width() const;
    void setWidth(double w);
    AttachmentPoint attachment() const;
    void setAttachment(AttachmentPoint a);
    double lineSpacingFactor() const;
    void setLineSpacingFactor(double f);
    OdDbObjectId textStyle() const;
    void setTextStyle(const OdDbObjectId& id);
    // The contents with their codes, and without them (lines joined by "\n").
    OdString contents() const;
    void setContents(const OdString& s);
    OdString text() const;

    // One laid-out piece: text of one height and colour on one line, placed
    // in the text's frame (x along the lines, y up from the location).
    struct Piece {
        OdString text;
        double x = 0.0, y = 0.0, height = 0.0;
        bool hasColor = false;
        OdCmColor color;
        int line = 0;
    };
    std::vector<Piece> layout() const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void rebindSymbols(OdDbDatabase* db);

    // The corners of the laid-out text's box, in the world.
    void getBoundingPoints(OdGePoint3dArray& corners) const;

    // Groups of the file this text does not use (background fill, line
    // spacing style, column data ...), kept as read: code and value text.
    struct Kept {
        int code;
        OdString value;
    };
    const std::vector<Kept>& keptGroups() const;
    void keepGroup(int code, const OdString& value);

private:
    void frame(OdGeVector3d& x, OdGeVector3d& y) const;

    OdGePoint3d m_location;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_direction = OdGeVector3d::kXAxis;
    double m_height = 2.5, m_width = 0.0, m_spacing = 1.0;
    AttachmentPoint m_attachment = kTopLeft;
    OdDbObjectId m_style;
    OdString m_contents;
    std::vector<Kept> m_kept;
};
typedef OdSmartPtr<OdDbMText> OdDbMTextPtr;
