#include "quarvel/summary/SummaryTable.h"

#include "oddb/OdDb.h"
#include "quarvel/settings/Environment.h"
#include "sharekit/ImDatabase.h"

BOOL ReadSummaryColumns(ESummaryTemplate kind, CStringArray& columns)
{
    columns.RemoveAll();
    CString path = IM_GetTableFilePath();
    path += kind == kBodyTemplate ? g_Environment.Body + "_B.dxf" : g_Environment.Sum + "_S.dxf";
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
    // The templates hold their cells right to left: each definition goes in
    // front of the ones before it, so the last one is the first column.
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
        OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::cast(it->entity());
        if (!definition.isNull())
            columns.InsertAt(0, CString(definition->tag().toGbk().c_str()));
    }
    return TRUE;
}

void FillSummaryRows(const CSummaryDataList& summary, SSummaryTable& table)
{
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
    if (!ReadSummaryColumns(kBodyTemplate, table.bodyColumns) ||
        !ReadSummaryColumns(kTotalTemplate, table.totalColumns))
        return FALSE;
    FillSummaryRows(summary, table);
    return TRUE;
}
