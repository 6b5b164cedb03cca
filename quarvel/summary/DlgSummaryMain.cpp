/*
 * Fills and validates the summary dialog, which works in one of two modes fixed by the
 * constructor. OnInitDialog registers the extended-data names, creates both grids and then
 * branches: new mode takes columns from templates and rows from m_summary, edit mode takes both
 * from the blocks of a drawn table. In either mode a grid's columns must exist before its rows,
 * because cells are filled by column index or column name. The title, row height and corner go
 * through member variables that the closing UpdateData(FALSE) copies to the controls. Failed
 * openings of drawing objects come back as null pointers, which the callers turn into a message or
 * a skipped row.
 */
#include "quarvel/summary/DlgSummaryMain.h"

#include <cmath>

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/summary/SummaryTable.h"
#include "quarvel/summary/TableXData.h"
#include "sharekit/ImDatabase.h"
#include "sharekit/ImResbuf.h"
#include "win/Codepage.h"

IMPLEMENT_DYNAMIC(CDlgSummaryMain, CIcUiDialog)

BEGIN_MESSAGE_MAP(CDlgSummaryMain, CIcUiDialog)
    ON_BN_CLICKED(CDlgSummaryMain::IDC_VIEW_DRAWING, &CDlgSummaryMain::OnViewDrawing)
END_MESSAGE_MAP()

const char kXDataTitle[] = "QV_XDATA_TITLE";
// The extern declarations in the header give these const arrays external linkage, so other source
// files can use them; without that header a namespace-scope const would stay local to this file.
const char kXDataBody[] = "QV_XDATA_BODY";
const char kXDataSum[] = "QV_XDATA_SUM";
const char kXDataPoint[] = "QV_XDATA_POINT";

namespace {

// The highest row the table is drawn with.
const double kMaxBodyHeight = 1000000.0;

CString Narrow(const OdString& s) { return CString(s.toGbk().c_str()); }

// The template's attribute definitions, in the order of the file.
template <class Visit>
void ForEachAttributeDefinition(const OdDbBlockTableRecord* block, Visit visit)
{
    // Entities that are not attribute definitions, such as the block's lines, cast to null and are
    // passed over.
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::cast(it->entity());
        if (!definition.isNull())
            visit(Narrow(definition->tag()));
    }
}

// Puts each attribute's text into every column named by its tag.
void FillRowFromAttributes(CDerivedDataGrid& grid, CBCGPGridRow* row, const OdDbBlockReference* reference)
{
    // A reference without an attribute iterator leaves the row as it was added, with empty cells.
    OdDbObjectIteratorPtr it = reference->attributeIterator();
    if (it.isNull())
        return;
    for (; !it->done(); it->step()) {
        OdDbAttributePtr attribute = OdDbAttribute::cast(it->entity());
        if (attribute.isNull())
            continue;
        const CString tag = Narrow(attribute->tag());
        const CString text = Narrow(attribute->textString());
        // The search goes on after a match, so two columns with the same name both get the text.
        // The comparison is case-sensitive, and a tag without a column is dropped.
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (grid.GetColumnName(c) == tag)
                if (CBCGPGridItem* item = row->GetItem(c))
                    item->SetValue(_variant_t(text), TRUE);
    }
}

OdDbBlockReferencePtr OpenReference(OdDbObjectId id)
{
    // openObject reports a bad or erased id by throwing. Turning that into a null pointer gives
    // callers one test for both cases: an object that can't be opened and one that is not a block
    // reference.
    try {
        return OdDbBlockReference::cast(id.openObject(OdDb::kForRead));
    } catch (const OdError&) {
        return OdDbBlockReferencePtr();
    }
}

}  // namespace

// New mode: the title starts from the environment settings, and m_pBodies keeps its null default
// because there is no drawn table yet.
CDlgSummaryMain::CDlgSummaryMain(const OdDbObjectIdArray* labels, CWnd* parent)
    : CIcUiDialog(IDD, parent), m_summary(labels), m_bNewMode(1)
{
    m_strTitle = g_Environment.Title;
    m_dBodyHeight = GetTableRowHeight();
}

// Edit mode keeps the caller's bodies pointer, not a copy: the array must outlive the dialog, and
// SortBodyBlocks reorders it in place. The row height set here is a default that
// ReadTitleAndBasePoint replaces when the base point carries one.
CDlgSummaryMain::CDlgSummaryMain(OdDbObjectId title, OdDbObjectIdArray* bodies, OdDbObjectId total,
                                 OdDbObjectId basePoint, CWnd* parent)
    : CIcUiDialog(IDD, parent), m_summary(bodies), m_pBodies(bodies), m_idTitle(title), m_idTotal(total),
      m_idBasePoint(basePoint), m_bNewMode(0)
{
    m_dBodyHeight = GetTableRowHeight();
}

CDlgSummaryMain::~CDlgSummaryMain() = default;

// Runs in both directions. The range checks apply only when saving; Fail() leaves the function by
// an exception, so after a refused height the corner is not read. A height of exactly 1000000 is
// accepted, 1000000.5 is refused.
void CDlgSummaryMain::DoDataExchange(CDataExchange* pDX)
{
    CIcUiDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_BODY_HEIGHT, m_dBodyHeight);
    // A row height of zero or below (or no number at all) gives a flat or
    // mirrored table: refused like a value that does not parse.
    if (pDX->m_bSaveAndValidate && !(std::isfinite(m_dBodyHeight) && m_dBodyHeight > 0)) {
        AfxMessageBox(GBK("表体高度必须大于0"), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // The table's scale and corners grow with the row height; beyond this they
    // would no longer be numbers a drawing can hold.
    if (pDX->m_bSaveAndValidate && m_dBodyHeight > kMaxBodyHeight) {
        AfxMessageBox(GBK("表体高度不能大于1000000"), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    DDX_CBIndex(pDX, IDC_CORNER, m_nCorner);
    DDX_Control(pDX, IDC_LAYER, m_cbLayer);
}

// Creates a grid with an empty rectangle, then moves it over the placeholder control named by
// place, so the dialog template decides position and size. The marker's rectangle comes in screen
// coordinates and has to be converted to the dialog's before MoveWindow.
void CDlgSummaryMain::CreateGrid(CDerivedDataGrid& grid, int place)
{
    grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 0, 0), this, static_cast<UINT>(-1));
    grid.EnableHeader(TRUE, 1);
    grid.EnableDragHeaderItems(FALSE);
    grid.SetSingleSel(TRUE);
    grid.SetWholeRowSel(TRUE);
    grid.SetEditFirstClick(FALSE);
    if (CWnd* marker = GetDlgItem(place)) {
        CRect r;
        marker->GetWindowRect(&r);
        ScreenToClient(&r);
        grid.MoveWindow(&r, TRUE);
    }
}

BOOL CDlgSummaryMain::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that attaches m_cbLayer to its
    // control; the combo can't be filled before that.
    CIcUiDialog::OnInitDialog();
    // An application name has to be registered in the drawing before extended data can be attached
    // under it.
    for (const char* application : {kXDataTitle, kXDataBody, kXDataSum, kXDataPoint})
        icdbRegApp(application);
    IM_InitComboFromSymbolTable(&m_cbLayer, "0", SYMBOL_LAYER);

    CreateGrid(m_wndBody, IDC_BODY_PLACE);
    CreateGrid(m_wndTotal, IDC_TOTAL_PLACE);
    // Column 0 holds the row numbers, so it is closed to mouse editing in the body grid; the total
    // grid gets no such protection.
    m_wndBody.SetColumnProtected(0, true);

    const BOOL filled = m_bNewMode ? InitFromLabels() : InitFromTable();
    // Column 0 (the row numbers) is centred once the columns exist.
    m_wndBody.SetHeaderAlign(0, HDF_CENTER);
    m_wndBody.SetColumnAlign(0, HDF_CENTER);
    // The close is posted, not carried out here, so initialization finishes first and the dialog
    // shuts once its message loop handles WM_CLOSE.
    if (!filled)
        PostMessage(WM_CLOSE);
    // Has to follow the filling, since edit mode changes the title, height and corner members that
    // this copies into the controls.
    UpdateData(FALSE);
    return TRUE;
}

// Body and total are tried independently, so a failure of the first still lets the second run and
// both messages can appear. In each condition the columns come first, and if they fail the filling
// is skipped.
BOOL CDlgSummaryMain::InitFromLabels()
{
    BOOL ok = TRUE;
    if (!CreateColumnsFromTemplate(kBodyGrid) || !FillBodyFromSummary()) {
        AfxMessageBox(GBK("初始化表体数据失败"));
        ok = FALSE;
    }
    if (!CreateColumnsFromTemplate(kTotalGrid) || !FillTotalFromSummary()) {
        AfxMessageBox(GBK("初始化合计数据失败"));
        ok = FALSE;
    }
    return ok;
}

BOOL CDlgSummaryMain::CreateColumnsFromTemplate(int kind)
{
    // A kind that is neither grid yields null and the method answers FALSE without touching the
    // controls.
    CDerivedDataGrid* grid = kind == kBodyGrid ? &m_wndBody : kind == kTotalGrid ? &m_wndTotal : nullptr;
    if (!grid)
        return FALSE;
    CStringArray columns;
    if (!ReadSummaryColumns(kind == kBodyGrid ? kBodyTemplate : kTotalTemplate, columns))
        return FALSE;
    for (INT_PTR c = 0; c < columns.GetSize(); ++c)
        grid->InsertColumn(static_cast<int>(c), columns[c], GetColumnWidthFor(columns[c]));
    return TRUE;
}

namespace {

// Puts a row of texts into a new grid row; empty texts leave their cells empty.
void AddGridRow(CDerivedDataGrid& grid, const std::vector<CString>& texts)
{
    CBCGPGridRow* row = grid.AddRow();
    // Stops at the shorter of the two, so surplus texts are ignored and surplus columns stay
    // empty.
    for (int c = 0; c < grid.GetColumnCount() && c < static_cast<int>(texts.size()); ++c)
        if (!texts[c].IsEmpty())
            if (CBCGPGridItem* item = row->GetItem(c))
                item->SetValue(_variant_t(texts[c]), TRUE);
}

// The grid's own columns, so the rows land under the columns shown.
CStringArray GridColumns(CDerivedDataGrid& grid)
{
    CStringArray columns;
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        columns.Add(grid.GetColumnName(c));
    return columns;
}

}  // namespace

BOOL CDlgSummaryMain::FillBodyFromSummary()
{
    // Needs the columns already in the grid: they decide which values are asked for, and text c of
    // each row lands in column c.
    SSummaryTable table;
    table.bodyColumns.Copy(GridColumns(m_wndBody));
    FillSummaryRows(m_summary, table);
    for (const std::vector<CString>& row : table.bodyRows)
        AddGridRow(m_wndBody, row);
    return TRUE;
}

BOOL CDlgSummaryMain::FillTotalFromSummary()
{
    SSummaryTable table;
    table.totalColumns.Copy(GridColumns(m_wndTotal));
    FillSummaryRows(m_summary, table);
    AddGridRow(m_wndTotal, table.totalRow);
    return TRUE;
}

void CDlgSummaryMain::OnViewDrawing()
{
    // The dialog steps aside for the drawing editor here, and CompleteEditorCommand brings it
    // back. The point only serves as a wait, so neither it nor the result is used.
    BeginEditorCommand();
    sds_point ignored = {0, 0, 0};
    icedGetPoint(nullptr, GBK("\n点击鼠标或空格后返回..."), ignored);
    CompleteEditorCommand(TRUE);
}

// ---- edit mode: filling from a drawn table --------------------------------------------------------

BOOL CDlgSummaryMain::InitFromTable()
{
    BOOL ok = TRUE;
    if (!CreateColumnsFromBlock(m_wndBody, m_pBodies && !m_pBodies->isEmpty() ? m_pBodies->first() : OdDbObjectId())) {
        AfxMessageBox(GBK("初始化表体数据失败"));
        ok = FALSE;
    } else {
        SortBodyBlocks();
        if (!FillBodyFromBlocks()) {
            AfxMessageBox(GBK("初始化表体数据失败"));
            ok = FALSE;
        }
    }
    bool totalFilled = false;
    if (!CreateColumnsFromBlock(m_wndTotal, m_idTotal) || !FillTotalFromBlock())
        AfxMessageBox(GBK("初始化合计数据失败"));
    else
        totalFilled = true;
    if (!totalFilled) {
        ok = FALSE;
    } else if (!ReadTitleAndBasePoint()) {
        AfxMessageBox(GBK("初始化标题数据失败"));
        ok = FALSE;
    }
    return ok;
}

BOOL CDlgSummaryMain::CreateColumnsFromBlock(CDerivedDataGrid& grid, OdDbObjectId referenceId)
{
    OdDbBlockReferencePtr reference = OpenReference(referenceId);
    if (reference.isNull())
        return FALSE;
    OdDbBlockTableRecordPtr block;
    try {
        block = OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject(OdDb::kForRead));
    } catch (const OdError&) {
    }
    if (block.isNull())
        return FALSE;
    // Each tag is inserted at position 0 and pushes the earlier ones right, so definitions A, B, C
    // give the columns C, B, A.
    ForEachAttributeDefinition(block.get(),
                               [&](const CString& tag) { grid.InsertColumn(0, tag, GetColumnWidthFor(tag)); });
    return TRUE;
}

// Exchange sort by the row number stored in each block's extended data: numbers 3, 1, 2 become 1,
// 3, 2 and then 1, 2, 3. It must run before FillBodyFromBlocks, which adds grid rows in array
// order. A pair is left alone when either number can't be read.
void CDlgSummaryMain::SortBodyBlocks()
{
    if (!m_pBodies)
        return;
    OdDbObjectIdArray& bodies = *m_pBodies;
    const int n = static_cast<int>(bodies.size());
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            int rowI = 0, rowJ = 0;
            if (ReadTableXData(bodies[static_cast<unsigned>(i)], kXDataBody, rowI) &&
                ReadTableXData(bodies[static_cast<unsigned>(j)], kXDataBody, rowJ) && rowI > rowJ) {
                const OdDbObjectId t = bodies[static_cast<unsigned>(i)];
                bodies[static_cast<unsigned>(i)] = bodies[static_cast<unsigned>(j)];
                bodies[static_cast<unsigned>(j)] = t;
            }
        }
    }
}

BOOL CDlgSummaryMain::FillBodyFromBlocks()
{
    if (!m_pBodies)
        return FALSE;
    for (unsigned i = 0; i < m_pBodies->size(); ++i) {
        OdDbBlockReferencePtr reference = OpenReference((*m_pBodies)[i]);
        // A block that can't be opened adds no grid row, and the rest still load.
        if (reference.isNull())
            continue;
        FillRowFromAttributes(m_wndBody, m_wndBody.AddRow(), reference.get());
    }
    return TRUE;
}

BOOL CDlgSummaryMain::FillTotalFromBlock()
{
    OdDbBlockReferencePtr reference = OpenReference(m_idTotal);
    // A total without attributes counts as a failure, whereas a body row without them only stays
    // empty.
    if (reference.isNull() || reference->attributeIterator().isNull())
        return FALSE;
    FillRowFromAttributes(m_wndTotal, m_wndTotal.AddRow(), reference.get());
    return TRUE;
}

BOOL CDlgSummaryMain::ReadTitleAndBasePoint()
{
    OdDbBlockReferencePtr title = OpenReference(m_idTitle);
    if (title.isNull())
        return FALSE;
    OdDbObjectIteratorPtr it = title->attributeIterator();
    // A title block without attributes has no text to edit, so the title box is disabled and
    // reading goes on.
    if (it.isNull()) {
        if (CWnd* edit = GetDlgItem(IDC_TITLE))
            edit->EnableWindow(FALSE);
    } else {
        for (; !it->done(); it->step()) {
            OdDbAttributePtr attribute = OdDbAttribute::cast(it->entity());
            if (!attribute.isNull() && Narrow(attribute->tag()).CompareNoCase(GBK("标题文字")) == 0)
                m_strTitle = Narrow(attribute->textString());
        }
    }
    title.release();

    OdDbEntityPtr point;
    try {
        point = OdDbEntity::cast(m_idBasePoint.openObject(OdDb::kForRead));
    } catch (const OdError&) {
    }
    if (point.isNull())
        return FALSE;
    // The returned list belongs to this method and is released once both values are out. 1040 is
    // the extended-data code for a real, 1070 for a 16-bit integer; a value that is not found
    // leaves the member's default in place.
    sds_resbuf* data = GetTableXData(m_idBasePoint, kXDataPoint);
    if (!data)
        return FALSE;
    double height = 0;
    int corner = 0;
    if (IM_GetRbValueOf(data, height, 1040, 1))
        m_dBodyHeight = height;
    if (IM_GetRbValueOf(data, corner, 1070, 1))
        m_nCorner = corner;
    icutRelRb(data);
    const CString layer = Narrow(point->layer());
    // The layer of that name, not the first one that merely begins with it.
    IM_SelectComboEntry(m_cbLayer, layer);
    m_strLayer = layer;
    return TRUE;
}
