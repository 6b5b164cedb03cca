/*
 * Takes the summary's columns from the tags of the body and total templates and puts a text under
 * each. ReadSummaryColumns reads the template file into a separate database, then lets a block of
 * the same name in the working drawing override it. BuildSummaryTable needs both column lists
 * before FillSummaryRows, which makes one text per column in column order.
 */
#include "quarvel/summary/SummaryTable.h"

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "quarvel/settings/Environment.h"
#include "sharekit/ImDatabase.h"
#include "win/Codepage.h"

namespace {

// The templates hold their cells right to left: each definition goes in
// front of the ones before it, so the last one is the first column.
void CollectColumns(const OdDbBlockTableRecord* block, CStringArray& columns)
{
    // Entities that are not attribute definitions cast to null and are passed over. Tags met as C,
    // B, A end up as A, B, C.
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::cast(it->entity());
        if (!definition.isNull())
            columns.InsertAt(0, CString(definition->tag().toGbk().c_str()));
    }
}

// The working drawing's block of that name, which the table inserts instead of the file.
OdDbBlockTableRecordPtr DrawingBlock(const CString& name)
{
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        return OdDbBlockTableRecordPtr();
    try {
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForRead);
        const OdDbObjectId id = table->getAt(OdString::fromGbk(name.GetString()));
        // An erased block counts as absent, so the caller stays with the file's columns.
        if (id.isNull() || id.isErased())
            return OdDbBlockTableRecordPtr();
        return OdDbBlockTableRecord::cast(id.openObject(OdDb::kForRead));
    } catch (const OdError&) {
        return OdDbBlockTableRecordPtr();
    }
}

// Order and letter case both count.
bool SameColumns(const CStringArray& a, const CStringArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace

BOOL ReadSummaryColumns(ESummaryTemplate kind, CStringArray& columns)
{
    // Emptied first, so that each FALSE return below leaves an empty list.
    columns.RemoveAll();
    const CString name = kind == kBodyTemplate ? g_Environment.Body + "_B" : g_Environment.Sum + "_S";
    const CString path = IM_GetTableFilePath() + name + ".dxf";
    if (!IM_IsFileExist(path))
        return FALSE;
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    try {
        db->readDwgFile(OdString::fromGbk(path.GetString()), Oda::kShareDenyWrite, false, OdString());
    } catch (const OdError&) {
        return FALSE;
    }
    OdDbBlockTableRecordPtr space = IM_GetModalSpace(db.get(), OdDb::kForRead);
    if (space.isNull())
        return FALSE;
    CollectColumns(space.get(), columns);
    // The drawing's block of the template's name is what gets drawn (it is
    // inserted instead of the file), so its cells are the columns.
    OdDbBlockTableRecordPtr own = DrawingBlock(name);
    if (own.isNull())
        return TRUE;
    CStringArray drawn;
    CollectColumns(own.get(), drawn);
    // A difference is reported but is no failure; with equal lists the copy below changes nothing.
    if (!SameColumns(columns, drawn))
        icutPrintf(GBK("\n图中已有块“%s”，与模板文件不同，表格使用图中该块的定义"), name.GetString());
    columns.Copy(drawn);
    return TRUE;
}

void FillSummaryRows(const CSummaryDataList& summary, SSummaryTable& table)
{
    // Old rows go first, so the same table can be filled again, for instance after the scale has
    // changed.
    table.bodyRows.clear();
    for (int i = 0; i < summary.GetSize(); ++i) {
        std::vector<CString> row;
        for (INT_PTR c = 0; c < table.bodyColumns.GetSize(); ++c)
            row.push_back(GetBodyColumnText(table.bodyColumns[c], i, *summary.GetAt(i)));
        table.bodyRows.push_back(row);
    }
    table.totalRow.clear();
    for (INT_PTR c = 0; c < table.totalColumns.GetSize(); ++c)
        table.totalRow.push_back(GetTotalColumnText(table.totalColumns[c], summary));
}

BOOL BuildSummaryTable(const CSummaryDataList& summary, SSummaryTable& table)
{
    table.title = g_Environment.Title;
    // The test stops at the first template that fails. After FALSE the title is already set, while
    // the rows are still the old ones.
    if (!ReadSummaryColumns(kBodyTemplate, table.bodyColumns) ||
        !ReadSummaryColumns(kTotalTemplate, table.totalColumns))
        return FALSE;
    FillSummaryRows(summary, table);
    return TRUE;
}
