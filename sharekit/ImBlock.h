#pragma once
// Inserting template drawings as blocks, managing block definitions, and
// fitting attribute texts into the cell boxes their definitions mark out.
#include "host/sds.h"
#include "mfc/CString.h"
#include "oddb/OdDbObjectId.h"

class OdDbAttribute;
class OdDbAttributeDefinition;
class OdDbBlockReference;

// Inserts file (or the block blockName when the drawing has it) through the
// host's INSERT with ATTREQ held at 0, puts the reference on layer and, when
// blockName is given, renames its block to it (blockName gets the final name).
// 1 when a block reference was inserted; reference is cleared on failures
// after the command ran.
int IM_InsertDwgFile(const char* file, CString* blockName, sds_name reference, const double* point,
                     const char* layer, double scale, double rotation);
// 1 when the block oldName now bears newName (newName gets the name the
// database gave, for anonymous names).
int IM_RenameBlock(const CString& oldName, CString& newName);
// Anonymous names ("*" + a capital) are normalised; 1 when name is or becomes anonymous.
int IM_IsNameAnonymous(CString& name, char kind);
// 1 when no block of that name is left.
int IM_DeleteBlockDefine(const CString& name);
// Fits every attribute of the reference into its definition's box.
int IM_RealignAttribute(const OdDbObjectId& reference, double widthFactor, const CString& keyword);
int IM_RealignAttribute(const sds_name reference, double widthFactor, const CString& keyword);
// Places attribute in definition's fit box ("LEFT", "RIGHT", else centred); 1
// when the text fits or the definition is no fit box, 0 when it was squeezed.
int IM_SetAttribAlignFromAttdef(OdDbAttribute* attribute, OdDbAttributeDefinition* definition,
                                OdDbBlockReference* reference, double widthFactor, const CString& keyword);
