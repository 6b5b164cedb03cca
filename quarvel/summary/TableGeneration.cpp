// The summary dialog's OK: the table drawn from the three templates, tagged,
// grouped with its base point, then dragged into place (a new table) or moved
// onto the old table's base point (an edited table, whose parts go).
#include <set>

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/summary/DlgSummaryMain.h"
#include "quarvel/summary/TableXData.h"
#include "sharekit/ImBlock.h"
#include "sharekit/ImDatabase.h"
#include "win/Codepage.h"

namespace {

// The suffix keeps the body (_B), total (_S) and title (_T) templates apart even if the settings
// give them the same name.
CString TemplatePath(const CString& name, const char* suffix)
{
    return IM_GetTableFilePath() + name + suffix + ".dxf";
}

// Null stands both for an identifier that does not open and for an object that is no entity, so
// callers need one test. The entity stays open as long as the pointer lives, which is why several
// callers hold it in an inner block.
OdDbEntityPtr OpenEntity(OdDbObjectId id, OdDb::OpenMode mode)
{
    try {
        return OdDbEntity::cast(id.openObject(mode));
    } catch (const OdError&) {
        return OdDbEntityPtr();
    }
}

OdDbObjectId IdOf(const sds_name name)
{
    OdDbObjectId id;
    oddbGetObjectId(id, name);
    return id;
}

// Inserts a template at top with the table's layer and scale; the new
// reference's identifier, null when the insertion failed.
OdDbObjectId InsertTemplate(const CString& path, const OdGePoint3d& top, const CString& layer, double scale)
{
    CString blockName;
    sds_name reference = {0, 0};
    const double at[3] = {top.x, top.y, top.z};
    if (!IM_InsertDwgFile(path, &blockName, reference, at, layer, scale, 0))
        return OdDbObjectId();
    return IdOf(reference);
}

void Erase(OdDbObjectId id)
{
    OdDbEntityPtr entity = OpenEntity(id, OdDb::kForWrite);
    if (!entity.isNull())
        entity->erase();
}

// The block definitions of the working drawing.
std::set<OdDbObjectId> BlockDefinitions()
{
    std::set<OdDbObjectId> found;
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        return found;
    try {
        OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForRead));
        if (table.isNull())
            return found;
        for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
            found.insert(it->getRecordId());
    } catch (const OdError&) {
    }
    return found;
}

}  // namespace

// Zero stands for a missing entity or one without extents. GetTableScale then falls back to 1.0,
// and the insert steps leave top where it was.
double CDlgSummaryMain::GetExtentsHeight(const OdDbEntity* entity)
{
    OdGeExtents3d extents;
    if (!entity || entity->getGeomExtents(extents) != eOk)
        return 0;
    return extents.maxPoint().y - extents.minPoint().y;
}

double CDlgSummaryMain::GetExtentsWidth(const OdDbEntity* entity)
{
    OdGeExtents3d extents;
    if (!entity || entity->getGeomExtents(extents) != eOk)
        return 0;
    return extents.maxPoint().x - extents.minPoint().x;
}

void CDlgSummaryMain::OnOK()
{
    // A cell still being edited is committed first, because GenerateTable reads its texts from the
    // grids.
    m_wndBody.EndEditItem(TRUE);
    m_wndTotal.EndEditItem(TRUE);
    // A value that does not parse keeps the dialog open on it.
    if (!UpdateData(TRUE))
        return;
    // Without a selected entry the typed text is the layer name; without the combo box m_strLayer
    // keeps its value.
    if (m_cbLayer.GetSafeHwnd()) {
        const int at = m_cbLayer.GetCurSel();
        if (at >= 0)
            m_cbLayer.GetLBText(at, m_strLayer);
        else
            m_cbLayer.GetWindowText(m_strLayer);
    }
    // EndDialog only marks the modal loop to end. The window and its grids last until this handler
    // returns, so GenerateTable can still read them.
    EndDialog(IDOK);
    GenerateTable();
}

void CDlgSummaryMain::GenerateTable()
{
    ImSetSysVar echo("CMDECHO", 0, 1);
    // Taken before GetTableScale, whose trial insertion may already bring in the body template's
    // definition. The scale in turn has to be known before the three insert steps, which all use
    // it.
    const std::set<OdDbObjectId> blocksBefore = BlockDefinitions();
    m_dTableScale = GetTableScale();

    OdDbObjectIdArray ids;
    OdGePoint3d top(0, 0, 0);
    OdGePoint3d left(0, 0, 0);
    // The table grows upward from the origin: total row, body rows from the last to the first,
    // then title, each raising top by its height. With a total of 8, two rows of 8 and a title of
    // 10, top ends at y = 34. The first step that fails stops the rest, and ids then holds what
    // was inserted so far.
    if (!InsertTotalBlock(top, ids, left) || !InsertBodyBlocks(top, ids) || !InsertTitleBlock(top, ids)) {
        // The references go first, so that the definitions they used can count as unused below.
        DiscardFailedTable(ids);
        // Definitions that only the failed table brought in go with it.
        for (const OdDbObjectId& block : BlockDefinitions())
            if (!blocksBefore.count(block)) {
                OdDbObjectPtr record = block.openObject(OdDb::kForRead);
                OdDbBlockTableRecord* definition = OdDbBlockTableRecord::cast(record.get());
                if (!definition)
                    continue;
                OdDbObjectIdArray references;
                definition->getBlockReferenceIds(references);
                bool used = false;
                // A listed reference counts as a use only if it opens, so an erased one does not
                // keep the definition alive.
                for (unsigned i = 0; i < references.size(); ++i)
                    if (!OpenEntity(references[i], OdDb::kForRead).isNull())
                        used = true;
                if (used)
                    continue;
                // The record is let go before it is opened again for writing; definition points
                // into it and must not be used after this.
                record.release();
                OdDbObjectPtr writable = block.openObject(OdDb::kForWrite);
                if (!writable.isNull())
                    writable->erase();
            }
        return;
    }

    const OdGePoint3d corner = GetCornerPoint(top, left);
    // Has to come before the selection set is filled: it appends the base point to ids, and so the
    // point moves with the table.
    CreateBasePoint(corner, ids);

    sds_name ss = {0, 0};
    // With two null names this makes an empty set, which the loop then extends in place.
    icedSSAdd(nullptr, nullptr, ss);
    for (unsigned i = 0; i < ids.size(); ++i) {
        sds_name entity = {0, 0};
        if (oddbGetAdsName(entity, ids[i]) == eOk && (entity[0] || entity[1]))
            icedSSAdd(entity, ss, ss);
    }
    const sds_point from = {corner.x, corner.y, 0};
    // The backslash makes MOVE pause for a point from the user, who drags the new table by its
    // corner. An edited table needs no pick, as its target is the old base point.
    if (m_bNewMode)
        icedCommand(RTSTR, "_.MOVE", RTPICKS, ss, RTSTR, "", RT3DPOINT, from, RTSTR, "\\", 0);
    else
        ReplaceOldTable(corner, ss);
    icedSSFree(ss);
}

void CDlgSummaryMain::ReplaceOldTable(const OdGePoint3d& corner, const sds_name ss)
{
    OdGePoint3d old(0, 0, 0);
    {
        // If the old base point does not open or is not a point, the target stays the origin. The
        // inner block closes it before it is erased below.
        OdDbEntityPtr entity = OpenEntity(m_idBasePoint, OdDb::kForRead);
        if (OdDbPoint* point = OdDbPoint::cast(entity.get()))
            old = point->position();
    }
    const sds_point from = {corner.x, corner.y, 0};
    const sds_point to = {old.x, old.y, 0};
    icedCommand(RTSTR, "_.MOVE", RTPICKS, ss, RTSTR, "", RT3DPOINT, from, RTPOINT, to, 0);
    if (!m_pBodies)
        return;
    // The remaining old parts are added to the array m_pBodies points to, so one loop erases them
    // all. That array stays longer by three entries afterwards.
    m_pBodies->append(m_idBasePoint);
    m_pBodies->append(m_idTitle);
    m_pBodies->append(m_idTotal);
    for (unsigned i = 0; i < m_pBodies->size(); ++i)
        Erase((*m_pBodies)[i]);
}

// A table that could not be finished leaves nothing behind.
void CDlgSummaryMain::DiscardFailedTable(const OdDbObjectIdArray& ids)
{
    for (unsigned i = 0; i < ids.size(); ++i)
        Erase(ids[i]);
}

double CDlgSummaryMain::GetTableScale()
{
    // The body template is inserted once at scale 1, measured and deleted again. The result makes
    // a body row GetEffectiveScale() * m_dBodyHeight high: a template 10 high, a body height of 8
    // and an effective scale of 1 give 0.8.
    CString blockName;
    sds_name reference = {0, 0};
    if (!IM_InsertDwgFile(TemplatePath(g_Environment.Body, "_B"), &blockName, reference, nullptr, "0", 1.0, 0)) {
        icedPrompt(GBK("表体插入失败,表格无法生成"));
        return 1.0;
    }
    double height = 0;
    {
        // Closed at the end of this block, before icdbEntDel deletes the same reference.
        OdDbEntityPtr entity = OpenEntity(IdOf(reference), OdDb::kForRead);
        height = GetExtentsHeight(entity.get());
    }
    icdbEntDel(reference);
    // A template without height cannot set a scale.
    if (height <= 0)
        return 1.0;
    return GetEffectiveScale() * m_dBodyHeight / height;
}

bool CDlgSummaryMain::InsertTotalBlock(OdGePoint3d& top, OdDbObjectIdArray& ids, OdGePoint3d& left)
{
    // FillAttributes takes the total's texts from this row, so without it nothing is inserted.
    if (!m_wndTotal.GetRow(0))
        return false;
    const CString path = TemplatePath(g_Environment.Sum, "_S");
    if (!IM_IsFileExist(path)) {
        icedPrompt(GBK("合计文件没有找到,表格无法生成"));
        return false;
    }
    const OdDbObjectId id = InsertTemplate(path, top, m_strLayer, m_dTableScale);
    if (id.isNull()) {
        icedPrompt(GBK("合计表插入失败,表格无法生成"));
        return false;
    }
    // Noted before a later step can fail, so that DiscardFailedTable finds the reference.
    ids.append(id);
    {
        OdDbEntityPtr entity = OpenEntity(id, OdDb::kForWrite);
        if (entity.isNull())
            return false;
        SetTableXData(entity.get(), kXDataSum, 0);
        // Measured before FillAttributes, so the texts put in later play no part in it. The width
        // of the total row stands for the width of the whole table.
        top.y += GetExtentsHeight(entity.get());
        left.x -= GetExtentsWidth(entity.get());
    }
    FillAttributes(id, m_wndTotal, 0);
    IM_RealignAttribute(id, 1.0, "LEFT");
    return true;
}

bool CDlgSummaryMain::InsertBodyBlocks(OdGePoint3d& top, OdDbObjectIdArray& ids)
{
    const CString path = TemplatePath(g_Environment.Body, "_B");
    if (!IM_IsFileExist(path)) {
        icedPrompt(GBK("表体文件没有找到,表格无法生成"));
        return false;
    }
    // The bottom row of the table first.
    for (int r = m_wndBody.GetRowCount() - 1; r >= 0; --r) {
        // A missing row is skipped without raising top, so it leaves no gap.
        if (!m_wndBody.GetRow(r))
            continue;
        const OdDbObjectId id = InsertTemplate(path, top, m_strLayer, m_dTableScale);
        if (id.isNull()) {
            icedPrompt(GBK("表体插入失败,表格无法生成"));
            return false;
        }
        ids.append(id);
        bool hasAttributes = false;
        {
            OdDbEntityPtr entity = OpenEntity(id, OdDb::kForWrite);
            if (entity.isNull())
                return false;
            // Body rows are tagged from 1 upward, row index 0 getting 1; the total and the title
            // carry 0.
            SetTableXData(entity.get(), kXDataBody, r + 1);
            top.y += GetExtentsHeight(entity.get());
            // Looked up while the reference is open here; the filling waits until it is closed,
            // because FillAttributes opens it again itself.
            if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get())) {
                OdDbObjectIteratorPtr it = reference->attributeIterator();
                hasAttributes = !it.isNull() && !it->done();
            }
        }
        if (hasAttributes) {
            FillAttributes(id, m_wndBody, r);
            IM_RealignAttribute(id, 1.0, "LEFT");
        }
    }
    return true;
}

bool CDlgSummaryMain::InsertTitleBlock(OdGePoint3d& top, OdDbObjectIdArray& ids)
{
    const CString path = TemplatePath(g_Environment.Head, "_T");
    if (!IM_IsFileExist(path)) {
        icedPrompt(GBK("表头文件没有找到,表格无法生成"));
        return false;
    }
    const OdDbObjectId id = InsertTemplate(path, top, m_strLayer, m_dTableScale);
    if (id.isNull()) {
        icedPrompt(GBK("表头表插入失败,表格无法生成"));
        return false;
    }
    ids.append(id);
    OdDbEntityPtr entity = OpenEntity(id, OdDb::kForWrite);
    if (entity.isNull())
        return false;
    SetTableXData(entity.get(), kXDataTitle, 0);
    // No part follows, but the upper corners in GetCornerPoint need the full height.
    top.y += GetExtentsHeight(entity.get());
    OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get());
    if (!reference)
        return true;
    // Only an attribute with the title tag, in any case, gets the text; the others keep what the
    // template gave them.
    for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it.isNull() && !it->done(); it->step()) {
        OdDbAttributePtr attribute = OdDbAttribute::cast(it->entity(OdDb::kForWrite));
        if (!attribute.isNull() && CString(attribute->tag().toGbk().c_str()).CompareNoCase(GBK("标题文字")) == 0)
            attribute->setTextString(OdString::fromGbk(m_strTitle.GetString()));
    }
    return true;
}

void CDlgSummaryMain::FillAttributes(OdDbObjectId referenceId, CDerivedDataGrid& grid, int rowIndex)
{
    // Reading is enough for the reference, since each attribute is opened for writing on its own.
    OdDbEntityPtr entity = OpenEntity(referenceId, OdDb::kForRead);
    OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get());
    CBCGPGridRow* row = grid.GetRow(rowIndex);
    if (!reference || !row)
        return;
    for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it.isNull() && !it->done(); it->step()) {
        OdDbAttributePtr attribute = OdDbAttribute::cast(it->entity(OdDb::kForWrite));
        if (attribute.isNull())
            continue;
        const CString tag(attribute->tag().toGbk().c_str());
        // The first column whose name equals the tag, in any case, supplies the text. A tag
        // without such a column keeps its text from the template.
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            if (grid.GetColumnName(c).CompareNoCase(tag) != 0)
                continue;
            if (CBCGPGridItem* item = row->GetItem(c))
                attribute->setTextString(OdString::fromGbk(item->GetValue().ToString().GetString()));
            break;
        }
    }
}

bool CDlgSummaryMain::SetTableXData(OdDbEntity* entity, const char* application, int value)
{
    if (!entity)
        return false;
    // Extended data codes: 1001 is the application name, 1070 a 16-bit integer, 1040 a real. Only
    // the base point's record carries the body height as well. The final 0 ends the argument list.
    const bool isPoint = CString(application) == kXDataPoint;
    sds_resbuf* list = isPoint ? icutBuildList(1001, application, 1070, value, 1040, m_dBodyHeight, 0)
                               : icutBuildList(1001, application, 1070, value, 0);
    OdResBufPtr xdata = HostListToXData(list);
    // The conversion made its own copy, so the host list is freed even when the result is null.
    icutRelRb(list);
    if (!xdata.isNull())
        entity->setXData(xdata.get());
    return true;
}

bool CDlgSummaryMain::CreateBasePoint(const OdGePoint3d& corner, OdDbObjectIdArray& ids)
{
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        return false;
    OdDbDictionaryPtr groups;
    try {
        groups = OdDbDictionary::cast(db->getGroupDictionaryId().openObject(OdDb::kForWrite));
    } catch (const OdError&) {
    }
    if (groups.isNull())
        return false;
    OdDbGroupPtr group = OdDbGroup::createObject();
    // The dictionary turns "*A" into an unused anonymous name, so one table's group does not
    // replace another's.
    groups->setAt(L"*A", group.get());
    groups.release();
    group->setAnonymous();
    group->append(ids);

    OdDbPointPtr point = OdDbPoint::createObject();
    point->setPosition(corner);
    if (!IM_AppendAcDbEntity(point.get()))
        return false;
    // On the table's layer and tagged once it is in the drawing, where both names are known.
    point->setLayer(OdString::fromGbk(m_strLayer.GetString()));
    SetTableXData(point.get(), kXDataPoint, m_nCorner);
    // The point has an identifier only once it is in the drawing, so it joins the group and ids
    // later than the other parts.
    const OdDbObjectId id = point->objectId();
    point.release();
    group->append(id);
    group.release();
    ids.append(id);
    return true;
}

OdGePoint3d CDlgSummaryMain::GetCornerPoint(const OdGePoint3d& top, const OdGePoint3d& left) const
{
    // top.x and left.y are still 0, top.y is the table's height and left.x minus its width. For a
    // table 100 wide and 34 high, 0 gives (0, 0), 1 gives (-100, 0), 2 gives (0, 34) and 3 gives
    // (-100, 34).
    switch (m_nCorner) {
    case 0: return OdGePoint3d(top.x, left.y, 0);
    case 1: return OdGePoint3d(left.x, left.y, 0);
    case 2: return OdGePoint3d(top.x, top.y, 0);
    case 3: return OdGePoint3d(left.x, top.y, 0);
    default: return OdGePoint3d(0, 0, 0);
    }
}
