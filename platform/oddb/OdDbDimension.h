#pragma once
// A dimension as drawings hold it: its points, type, text and style, and the
// anonymous block that shows it. The block is what draws, measures and is
// selected, placed like a reference at the origin with no scale. Moving a
// dimension moves its points and its block's contents. A copy is placed by a
// transform of its own over its source's block until it joins a database,
// where it gets a block of its own holding the source's contents so placed;
// dimensions of a file that name the same block get their own likewise
// before they move. Other programs draw the block as it stands in the file. The group
// codes the class does not model are kept in order and written back as they
// were.
#include <set>
#include <vector>

#include "oddb/OdDbEntity.h"

class OdDbDimension : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbDimension);

public:
    OdDbDimension();
    ~OdDbDimension() override;

    OdDbObjectId dimBlockId() const;
    void setDimBlockId(OdDbObjectId id);
    // The block's name (the file's name when the drawing does not define it).
    OdString blockName() const;
    void setBlockName(const OdString& name);
    // Definition point (10) and text midpoint (11), in the world.
    OdGePoint3d dimLinePoint() const;
    void setDimLinePoint(const OdGePoint3d& p);
    OdGePoint3d textPosition() const;
    void setTextPosition(const OdGePoint3d& p);
    // The point of a group code 10..16, when the dimension has it.
    bool hasPoint(int code) const;
    OdGePoint3d pointAt(int code) const;
    void setPointAt(int code, const OdGePoint3d& p);
    int dimensionType() const;  // group 70 as read (kind in the low bits, flags above)
    void setDimensionType(int t);
    OdString dimensionText() const;  // empty: the measurement
    void setDimensionText(const OdString& s);
    OdString dimensionStyleName() const;
    void setDimensionStyleName(const OdString& s);
    bool hasRotation() const;
    double rotation() const;  // radians
    void setRotation(double a);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    // Where the block is drawn: block coordinates to the world.
    OdGeMatrix3d blockTransform() const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult explode(OdRxObjectPtrArray& entitySet) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;
    // A copy shares the block: it is placed by a transform of its own.
    OdDbObjectPtr clone() const;
    // Whether the block is another dimension's too (a copy not given its own yet).
    bool sharesBlock() const;
    // Database internals. Gives a dimension of a database that shares its
    // block a block of its own ("*D" and a number) holding copies of the
    // shared block's entities placed by the dimension's transform; the
    // transform is the identity then. Nothing changes when the database
    // refuses (the dimension stays placed over the shared block).
    void takeOwnBlock();
    // Database internals, after reading a file: the dimensions that name
    // the same block are marked as sharing it. The shared block stays as it
    // was; each of them gets a block of its own when it changes.
    static void markSharedBlocks(OdDbDatabase* db);
    // Database internals, for saving: the anonymous blocks that erased
    // dimensions name and nothing else does (no other dimension, block
    // reference or entity kept as read). A drawing is saved without them, as
    // they show nothing.
    static std::set<OdDbStub*> blocksLeftByErased(const OdDbDatabase* db);

    // The record's own group codes in file order. A modelled one (2, 10..16,
    // 70, 1, 3, 50, 210) stands as its code alone and is written from the
    // fields; the others keep their values.
    struct Tag {
        int code = 0;
        bool field = false;  // written from the fields
        bool text = false;   // a text value (written through the code page)
        OdString value;
    };
    const std::vector<Tag>& tags() const;
    void setTags(std::vector<Tag> tags);

private:
    OdDbObjectId m_block;
    OdString m_blockName;
    OdGePoint3d m_points[7];  // codes 10..16
    unsigned m_present = 0;   // bit k: code 10 + k
    int m_type = 0;
    OdString m_text, m_style;
    bool m_hasRotation = false;
    double m_rotation = 0.0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdGeMatrix3d m_xform;         // block placement (identity: where it was defined)
    bool m_sharesBlock = false;   // a copy: the block is another dimension's too
    std::vector<Tag> m_tags;
};
typedef OdSmartPtr<OdDbDimension> OdDbDimensionPtr;
