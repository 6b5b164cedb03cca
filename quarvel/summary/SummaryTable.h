#pragma once
// The cutting list as rows of texts: the columns of the body and total
// templates and what the summary puts under each. The summary dialog's grids
// and the spreadsheet export are both filled from it, so they never disagree.
#include <vector>

#include "mfc/Arrays.h"
#include "mfc/CString.h"
#include "quarvel/summary/SummaryData.h"

enum ESummaryTemplate { kBodyTemplate = 0, kTotalTemplate = 1 };

// The attribute tags of a template's model space, in grid order (left to
// right). FALSE when the template file is missing or does not read.
BOOL ReadSummaryColumns(ESummaryTemplate kind, CStringArray& columns);

struct SSummaryTable {
    CString title;
    CStringArray bodyColumns;
    std::vector<std::vector<CString>> bodyRows;  // one text per body column
    CStringArray totalColumns;
    std::vector<CString> totalRow;               // one text per total column
};

// Fills the rows of an already built summary under the given columns.
void FillSummaryRows(const CSummaryDataList& summary, SSummaryTable& table);
// Columns from the templates, then the rows; FALSE when a template is missing.
BOOL BuildSummaryTable(const CSummaryDataList& summary, SSummaryTable& table);
