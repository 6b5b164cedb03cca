/*
 * Keeps one kind of line filter as rows of layer, colour and linetype, held twice: in m_model,
 * which is what gets saved and built into a selection filter, and in the list control the user
 * sees. Rows from the settings file, from the page's controls and from a picked entity pass
 * through AddFilterRow, which keeps both copies at equal positions. Picking and highlighting are
 * sent as messages to the parent, because they need the drawing editor. Reading and writing also
 * work without a window, on the model alone.
 */
#include "quarvel/settings/DlgConfigLine.h"

#include <cstdint>
#include <vector>

#include "host/AdsName.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbObjectId.h"
#include "sharekit/ImDatabase.h"
#include "win/Codepage.h"

IMPLEMENT_DYNAMIC(CDlgConfigLine, CIcUiDialog)

BEGIN_MESSAGE_MAP(CDlgConfigLine, CIcUiDialog)
    ON_BN_CLICKED(IDC_ANY_LAYER, &CDlgConfigLine::OnAnyLayer)
    ON_BN_CLICKED(IDC_ANY_COLOR, &CDlgConfigLine::OnAnyColor)
    ON_BN_CLICKED(IDC_ANY_LINETYPE, &CDlgConfigLine::OnAnyLinetype)
    ON_BN_CLICKED(IDC_ADD_ROW, &CDlgConfigLine::OnAddRow)
    ON_BN_CLICKED(IDC_DELETE_ROWS, &CDlgConfigLine::OnDeleteRows)
    ON_BN_CLICKED(IDC_PICK_ROW, &CDlgConfigLine::OnPickRow)
    ON_BN_CLICKED(IDC_HIGHLIGHT, &CDlgConfigLine::OnHighlight)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LINE_LIST, &CDlgConfigLine::OnListItemChanged)
    ON_MESSAGE(WM_QV_PICKED_ENTITY, &CDlgConfigLine::OnPickedEntity)
END_MESSAGE_MAP()

CDlgConfigLine::CDlgConfigLine(int kind, CWnd* parent) : CIcUiDialog(IDD, parent), m_nKind(kind), m_model(kind) {}

void CDlgConfigLine::DoDataExchange(CDataExchange* pDX)
{
    CIcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINE_LIST, m_list);
    DDX_Control(pDX, IDC_LINE_LAYER, m_cbLayer);
    DDX_Control(pDX, IDC_LINE_COLOR, m_cbColor);
    DDX_Control(pDX, IDC_LINE_LINETYPE, m_cbLinetype);
    DDX_Control(pDX, IDC_ADD_ROW, m_btnAdd);
    DDX_Control(pDX, IDC_DELETE_ROWS, m_btnDelete);
    DDX_Control(pDX, IDC_HIGH_COLOR, m_cbHighColor);
    DDX_Check(pDX, IDC_ANY_LAYER, m_bAnyLayer);
    DDX_Check(pDX, IDC_ANY_COLOR, m_bAnyColor);
    DDX_Check(pDX, IDC_ANY_LINETYPE, m_bAnyLinetype);
}

BOOL CDlgConfigLine::OnInitDialog()
{
    CIcUiDialog::OnInitDialog();
    IM_InitComboFromSymbolTable(&m_cbLayer, "0", SYMBOL_LAYER);
    IM_InitComboFromSymbolTable(&m_cbLinetype, "Continuous", SYMBOL_LINETYPE);
    // A colour must be chosen for a row to match anything: start on the list's first colour.
    if (m_cbColor.GetCurSel() < 0 && m_cbColor.GetCount() > 0)
        m_cbColor.SetCurSel(0);
    m_list.InsertColumn(0, GBK("图层"), LVCFMT_LEFT, 80);
    m_list.InsertColumn(1, GBK("颜色"), LVCFMT_LEFT, 60);
    m_list.InsertColumn(2, GBK("线型"), LVCFMT_LEFT, 100);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    UpdateButtons();
    // Comes after the columns are inserted, since AddFilterRow sets the texts of columns 1 and 2.
    ReadLineFilterSettings();
    return TRUE;
}

BOOL CDlgConfigLine::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CIcUiDialog::OnCommand(wParam, lParam);
}

// Writes the file first, then passes a newly built filter to SetLineFilter; this method does not
// release that filter.
void CDlgConfigLine::OnOK()
{
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return;
    WriteLineFilterSettings();
    SetLineFilter(m_nKind, BuildLineFilter());
}

// Without a window the model's stored colour stands in for the list's selection.
int CDlgConfigLine::GetHighColorIndex() const
{
    return m_cbHighColor.GetSafeHwnd() ? m_cbHighColor.GetCurrentItemColorIndex() : m_model.HighColor();
}

void CDlgConfigLine::ReadLineFilterSettings()
{
    m_model.Clear();
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    // The settings are read into a separate model and added row by row, so that list and model
    // receive the same rows in the same order. Adding to m_model directly would leave the list
    // empty.
    CLineFilterModel read(m_nKind);
    read.ReadLineFilterSettings();
    m_model.SetHighColor(read.HighColor());
    if (m_cbHighColor.GetSafeHwnd())
        m_cbHighColor.SetCurrentItemColorIndex(read.HighColor());
    for (const SLineFilterRow& r : read.Rows())
        AddFilterRow(r.layer, r.colorText, r.linetype, r.colorIndex);
}

void CDlgConfigLine::WriteLineFilterSettings()
{
    // The colour list does not update the model when the user changes it, so the choice is fetched
    // here before saving.
    m_model.SetHighColor(GetHighColorIndex());
    m_model.WriteLineFilterSettings();
}

// The model decides first: if it refuses the row as a duplicate, the list stays untouched. An
// accepted row goes to the end of the list, so a list position is also the row's position in the
// model. OnDeleteRows relies on this, and sorting the list on its own would break it.
int CDlgConfigLine::AddFilterRow(const CString& layer, const CString& colorText, const CString& linetype,
                                 int colorIndex)
{
    if (!m_model.AddFilterRow(layer, colorText, linetype, colorIndex))
        return 0;
    if (m_list.GetSafeHwnd()) {
        const int at = m_list.InsertItem(m_list.GetItemCount(), layer);
        m_list.SetItemText(at, 1, colorText);
        m_list.SetItemText(at, 2, linetype);
        // An index of -1, meaning any colour, is stored with all bits set and reads back as -1
        // when cast to int.
        m_list.SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(colorIndex)));
    }
    return 1;
}

// Also refreshes the three "any" flags, because UpdateData(TRUE) takes over the whole page.
void CDlgConfigLine::UpdateButtons()
{
    UpdateData(TRUE);
    m_btnAdd.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(m_list.GetSelectedCount() > 0);
}

// Expects the flag to be current already, so the callers run UpdateData(TRUE) first. A set flag
// disables the matching list, whose selection then no longer counts in OnAddRow.
void CDlgConfigLine::OnAnyCheck(int flag, CWnd& list)
{
    list.EnableWindow(flag ? FALSE : TRUE);
    UpdateButtons();
}

void CDlgConfigLine::OnAnyLayer()
{
    UpdateData(TRUE);
    OnAnyCheck(m_bAnyLayer, m_cbLayer);
}

void CDlgConfigLine::OnAnyColor()
{
    UpdateData(TRUE);
    OnAnyCheck(m_bAnyColor, m_cbColor);
}

void CDlgConfigLine::OnAnyLinetype()
{
    UpdateData(TRUE);
    OnAnyCheck(m_bAnyLinetype, m_cbLinetype);
}

// With nothing selected the answer is an empty string, not the "any" text.
CString CDlgConfigLine::SelectedText(const CComboBox& box)
{
    CString text;
    const int at = box.GetCurSel();
    if (at >= 0)
        box.GetLBText(at, text);
    return text;
}

void CDlgConfigLine::OnAddRow()
{
    UpdateData(TRUE);
    // "Any" is stored as a text of its own in the row, and for the colour also as index -1. With
    // only the colour box checked and layer "0" and linetype "Continuous" selected, the row
    // becomes "0", the any text, "Continuous", -1.
    const CString any = AnyFilterText();
    const CString layer = m_bAnyLayer ? any : SelectedText(m_cbLayer);
    const CString colorText = m_bAnyColor ? any : SelectedText(m_cbColor);
    const int colorIndex = m_bAnyColor ? -1 : m_cbColor.GetCurrentItemColorIndex();
    const CString linetype = m_bAnyLinetype ? any : SelectedText(m_cbLinetype);
    AddFilterRow(layer, colorText, linetype, colorIndex);
}

void CDlgConfigLine::OnDeleteRows()
{
    // The positions are collected before anything is deleted, because the walk over the selection
    // reads the live list. With rows 1 and 3 selected, 3 goes first; deleting 1 first would turn
    // row 3 into row 2.
    std::vector<int> selected;
    for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(m_list.GetNextSelectedItem(pos));
    // From the highest position down, so each position stays valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        m_list.DeleteItem(*it);
        m_model.RemoveRow(*it);
    }
    UpdateButtons();
}

void CDlgConfigLine::OnPickRow()
{
    // SendMessage returns only after the parent has finished the pick, so OnPickedEntity has run
    // inside this call by then.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_QV_PICK_REQUEST, 0, reinterpret_cast<LPARAM>(this));
}

void CDlgConfigLine::OnHighlight()
{
    UpdateData(TRUE);
    // The highlight uses the rows already in the model; a choice in the controls that was not
    // added as a row has no effect.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_QV_HIGHLIGHT_REQUEST, 0, reinterpret_cast<LPARAM>(this));
}

void CDlgConfigLine::OnListItemChanged(NMHDR*, LRESULT* result)
{
    UpdateButtons();
    *result = 0;
}

// Rebuilds the entity name from its two words and adds a row with that entity's layer, colour and
// linetype. It answers -1 when there is no entity to read and 0 otherwise, even if an equal row
// was there and nothing was added.
LRESULT CDlgConfigLine::OnPickedEntity(WPARAM firstWord, LPARAM secondWord)
{
    sds_name name = {static_cast<std::int32_t>(firstWord), static_cast<std::int32_t>(secondWord)};
    if (name[0] == 0 && name[1] == 0)
        return -1;  // the user cancelled the pick
    OdDbObjectId id;
    if (oddbGetObjectId(id, name) != eOk || id.isNull())
        return -1;
    OdDbEntityPtr entity;
    // openObject reports failure by throwing; the handler turns that into the null case tested
    // below.
    try {
        entity = OdDbEntity::cast(id.openObject(OdDb::kForRead));
    } catch (const OdError&) {
        entity = nullptr;
    }
    if (entity.isNull())
        return -1;
    const CString layer(WideToGbk(entity->layer().c_str()));
    const CString linetype(WideToGbk(entity->linetype().c_str()));
    const CString colorText(WideToGbk(entity->color().colorNameForDisplay().c_str()));
    const int colorIndex = entity->colorIndex();
    // Lets go of the opened entity before the row is added; the four values are copies by now.
    entity = nullptr;
    AddFilterRow(layer, colorText, linetype, colorIndex);
    return 0;
}
