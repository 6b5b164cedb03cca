/*
 * Brings drawing files into the current drawing as block references and looks after their block
 * names and attribute texts. Insertion runs the host's INSERT command, takes the newest entity as
 * the result, edits its entity list through the result-buffer helpers and ends by renaming the
 * block. Renaming and attribute alignment work on opened database objects instead, and there an
 * OdError becomes the result 0. Names travel as GBK in CString and are converted to wide strings
 * where the database needs them.
 */
#include "sharekit/ImBlock.h"

#include <cmath>

#include "host/AdsName.h"
#include "host/icdb.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdError.h"
#include "sharekit/ImDatabase.h"
#include "sharekit/ImResbuf.h"

namespace {

OdString Wide(const CString& s) { return OdString::fromGbk(s.str()); }
CString Narrow(const OdString& s) { return CString(s.toGbk()); }

bool BlockExists(const CString& name) {
    sds_resbuf* rb = icdbTblSearch("BLOCK", name, 0);
    if (!rb) return false;
    // The search hands over a list that the caller must release, though only its presence matters
    // here.
    icutRelRb(rb);
    return true;
}

// Upper-case CMDNAMES ends with INSERT while the command still asks.
bool InsertStillAsking() {
    sds_resbuf rb{};
    if (icedGetVar("CMDNAMES", &rb) != RTNORM || rb.restype != RTSTR) return false;
    CString names(rb.resval.rstring);
    // The host allocated the string, so it is freed once names holds a copy.
    icutDelString(rb.resval.rstring);
    names.MakeUpper();
    // Only the last six characters count, so "-INSERT" passes as well.
    return names.GetLength() >= 6 && names.Right(6) == "INSERT";
}

}  // namespace

int IM_InsertDwgFile(const char* file, CString* blockName, sds_name reference, const double* point,
                     const char* layer, double scale, double rotation) {
    // Looked up before the command runs, since afterwards the block exists in either case. The
    // file must be there even when the existing definition is the one inserted.
    const bool exists = blockName && !blockName->IsEmpty() && BlockExists(*blockName);
    if (!file || !reference || !blockName) return 0;
    if (!IM_IsFileExist(file)) return 0;
    // A scale the insertion cannot take would leave the host asking, and
    // answering it from the user's own next input.
    if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(rotation)) {
        // This early return clears the reference too; the returns above leave it as the caller
        // passed it.
        reference[0] = reference[1] = 0;
        return 0;
    }
    // With ATTREQ at 0 INSERT does not ask for attribute values. The object must stay a named
    // variable: its destructor puts the old value back on whichever return is taken, and a
    // temporary would do so before the command runs.
    ImSetSysVar holdAttReq("ATTREQ", 0, 1);

    const sds_point origin = {0, 0, 0};
    const double* at = point ? point : origin;
    const CString what = exists ? *blockName : CString(file);
    // From here on a failure clears the reference, so no caller takes an
    // entity that this insertion did not make for it.
    auto fail = [reference]() {
        reference[0] = reference[1] = 0;
        return 0;
    };
    // The answers follow the prompts: name, point, X scale, Enter so that Y takes the X scale,
    // then rotation. A scale of 2 thus gives 2 in both directions.
    if (icedCommand(RTSTR, "INSERT", RTSTR, what.GetString(), RT3DPOINT, at, RTREAL, scale, RTSTR, "", RTREAL,
                    rotation, 0) != RTNORM)
        return fail();
    // A host that keeps asking is answered with Enter; the bound only guards a loop.
    for (int i = 0; i < 64 && InsertStillAsking(); ++i) icedCommand(RTSTR, "", 0);

    // This is simply the newest entity in the drawing, so the type check below turns away one that
    // is no block reference.
    if (icdbEntLast(reference) != RTNORM) return fail();
    sds_resbuf* data = icdbEntGet(reference);
    if (!data) return fail();
    if (IM_GetRbEntType(data).CompareNoCase("INSERT") != 0) {
        icutRelRb(data);
        return fail();
    }
    IM_SetRbValueOf(data, CString(layer ? layer : "0"), 8);
    icdbEntMod(data);
    CString usedBlock;
    // The block name is read back from the reference because a block made from a file gets its
    // name from the host.
    IM_GetRbValueOf(data, usedBlock, 2);
    icutRelRb(data);

    // An empty blockName means the caller wants no rename; it stays empty.
    if (blockName->IsEmpty()) return 1;
    if (!BlockExists(usedBlock)) return fail();
    IM_RenameBlock(usedBlock, *blockName);
    return 1;
}

// A definition that already bears newName is erased to free the name, provided no reference uses
// it; otherwise the result is 0 and both blocks stay as they are.
int IM_RenameBlock(const CString& oldName, CString& newName) {
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db) return 0;
    try {
        OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
        if (table.isNull()) return 0;
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(table->getAt(Wide(oldName), OdDb::kForWrite));
        if (block.isNull()) return 0;
        // With equal names the lookup would find the block itself and could erase it.
        if (oldName != newName) {
            OdDbBlockTableRecordPtr other =
                OdDbBlockTableRecord::cast(table->getAt(Wide(newName), OdDb::kForWrite));
            if (!other.isNull()) {
                OdDbObjectIdArray refs;
                other->getBlockReferenceIds(refs);
                if (!refs.isEmpty() || other->erase(true) != eOk) return 0;
            }
        }
        table.release();
        // An empty name or one starting with "*" is cut to its anonymous stem, such as "*U", and
        // the name the database makes of it is read back below. Ordinary names pass unchanged.
        IM_IsNameAnonymous(newName, 'U');
        if (block->setName(Wide(newName)) != eOk) return 0;
        newName = Narrow(block->getName());
        return 1;
    } catch (const OdError&) {
        return 0;
    }
}

// With kind 'U', "" and "*" become "*U", "*d12" becomes "*D" and "*12" becomes "*U", while "DOOR"
// gives 0.
int IM_IsNameAnonymous(CString& name, char kind) {
    const CString anonymous = CString('*') + CString(kind);
    if (name.IsEmpty()) {
        name = anonymous;
        return 1;
    }
    if (name.GetAt(0) != '*') return 0;
    if (name.GetLength() == 1) {
        name = anonymous;
        return 1;
    }
    // Upper-casing waits until the name is known to be anonymous, so ordinary names keep their
    // case.
    name.MakeUpper();
    const char second = name.GetAt(1);
    name = second >= 'A' && second <= 'Z' ? name.Left(2) : anonymous;
    return 1;
}

int IM_DeleteBlockDefine(const CString& name) {
    // A block that is not there counts as deleted.
    if (!BlockExists(name)) return 1;
    sds_name block;
    if (icdbTblObjName("BLOCK", name, block) != RTNORM) return 0;
    return icdbEntDel(block) == RTNORM ? 1 : 0;
}

// Pairs definitions and attributes by tag. The result is 1 once the walk is complete, even when
// some text had to be squeezed or no tag matched.
int IM_RealignAttribute(const OdDbObjectId& referenceId, double widthFactor, const CString& keyword) {
    try {
        OdDbBlockReferencePtr reference = OdDbBlockReference::cast(referenceId.openObject(OdDb::kForRead));
        if (reference.isNull()) return 0;
        OdDbBlockTableRecordPtr block =
            OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject(OdDb::kForRead));
        if (block.isNull()) return 0;
        OdDbObjectIteratorPtr definitions = block->newIterator();
        OdDbObjectIteratorPtr attributes = reference->attributeIterator();
        if (definitions.isNull() || attributes.isNull()) return 0;
        for (; !definitions->done(); definitions->step()) {
            OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::cast(definitions->entity());
            // The block's other entities fail the cast and are passed over.
            if (definition.isNull()) continue;
            const OdString tag = definition->tag();
            // The attributes are searched from the start for each definition, as the two lists
            // need not have the same order.
            for (attributes->start(); !attributes->done(); attributes->step()) {
                OdDbAttributePtr attribute = OdDbAttribute::cast(attributes->entity(OdDb::kForWrite));
                if (attribute.isNull() || attribute->tag() != tag) continue;
                IM_SetAttribAlignFromAttdef(attribute.get(), definition.get(), reference.get(), widthFactor,
                                            keyword);
                break;
            }
        }
        return 1;
    } catch (const OdError&) {
        return 0;
    }
}

int IM_RealignAttribute(const sds_name reference, double widthFactor, const CString& keyword) {
    if (!reference) return 0;
    OdDbObjectId id;
    if (oddbGetObjectId(id, reference) != eOk || id.isNull()) return 0;
    return IM_RealignAttribute(id, widthFactor, keyword);
}

int IM_SetAttribAlignFromAttdef(OdDbAttribute* attribute, OdDbAttributeDefinition* definition,
                                OdDbBlockReference* reference, double widthFactor, const CString& keyword) {
    // The box's two points go where the insertion put the definition's: at
    // the reference's insertion point and X scale, and also turned or mirrored
    // with the reference. Its width does not take the sign of a mirroring scale.
    const double s = reference->scaleFactors().sx;
    const OdGeMatrix3d toReference = reference->blockTransform();
    const OdGePoint3d defPosition = definition->position(), defAlign = definition->alignmentPoint();
    const OdGePoint3d p = toReference * defPosition;
    const OdGePoint3d a = toReference * defAlign;
    // Measured along x in the block's own space: definition points at x 10 and 40 with an X scale
    // of -2 give 30 * 2 = 60.
    const double boxWidth = std::fabs(defPosition.x - defAlign.x) * std::fabs(s);
    // Only a fit text on the baseline marks a box by its two points; with another definition the
    // attribute is left untouched.
    if (definition->horizontalMode() != OdDb::kTextFit || definition->verticalMode() != OdDb::kTextBase) return 1;

    // The fit mode has to go before measuring: it would stretch the text between its points and
    // hide its natural length.
    attribute->setHorizontalMode(OdDb::kTextCenter);
    attribute->setVerticalMode(OdDb::kTextBase);
    attribute->setWidthFactor(widthFactor);
    // The text's length along its own baseline, which is its extents' width
    // in x when it stands upright.
    OdGePoint3dArray corners;
    attribute->getBoundingPoints(corners);
    if (corners.size() < 2) return 0;
    const double textWidth = corners[0].distanceTo(corners[1]);

    // A text exactly as long as the box does not pass; it takes the fit branch below and returns
    // 0.
    if (boxWidth > textWidth) {
        // Halfway between the points: p at (0, 0) and a at (60, 0) give (30, 0).
        OdGePoint3d at = p + (a - p) / 2;
        OdDb::TextHorzMode mode = OdDb::kTextCenter;
        if (keyword.CompareNoCase("LEFT") == 0) {
            mode = OdDb::kTextLeft;
            at = p;
        } else if (keyword.CompareNoCase("RIGHT") == 0) {
            mode = OdDb::kTextRight;
            at = a;
        }
        attribute->setHorizontalMode(mode);
        attribute->setVerticalMode(OdDb::kTextBase);
        attribute->setPosition(at);
        // Left-aligned text is placed by its position and the other modes by the alignment point,
        // so both get the same value.
        attribute->setAlignmentPoint(at);
        return 1;
    }
    // Back in fit mode the text is compressed between p and a, which overrides the width factor
    // set above.
    attribute->setHorizontalMode(OdDb::kTextFit);
    attribute->setVerticalMode(OdDb::kTextBase);
    attribute->setPosition(p);
    attribute->setAlignmentPoint(a);
    return 0;
}
