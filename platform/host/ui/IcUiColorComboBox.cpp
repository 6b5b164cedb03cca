#include "host/ui/IcUiColorComboBox.h"

#include "oddb/OdCmColor.h"
#include "win/Codepage.h"

IMPLEMENT_DYNAMIC(CIcUiColorComboBox, CComboBox)

namespace {
const int kStandard[] = {256, 0, 1, 2, 3, 4, 5, 6, 7};
const int kStandardCount = static_cast<int>(sizeof kStandard / sizeof kStandard[0]);
}  // namespace

// The database's display name, so a colour picked in the list and one taken
// from an entity read the same.
CString CIcUiColorComboBox::GetColorName(int colorIndex) {
    OdCmColor color;
    color.setColorIndex(static_cast<OdUInt16>(colorIndex));
    return CString(color.colorNameForDisplay().toGbk());
}

BOOL CIcUiColorComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The list keeps its own order whatever the style asks.
    if (!CComboBox::Create((style & ~(CBS_TYPEMASK | CBS_SORT)) | CBS_DROPDOWNLIST, rect, parent, id)) return FALSE;
    Fill();
    return TRUE;
}

void CIcUiColorComboBox::PreSubclassWindow() {
    ModifyStyle(CBS_TYPEMASK | CBS_SORT, CBS_DROPDOWNLIST);
    Fill();
}

void CIcUiColorComboBox::Fill() {
    ResetContent();
    for (int c : kStandard) SetItemData(AddString(GetColorName(c)), static_cast<DWORD_PTR>(c));
    SetCurSel(0);  // a colour list always shows a colour: ByLayer until one is chosen
}

int CIcUiColorComboBox::FindItemByColorIndex(int colorIndex) const {
    for (int i = 0; i < GetCount(); ++i)
        if (static_cast<int>(GetItemData(i)) == colorIndex) return i;
    return -1;
}

int CIcUiColorComboBox::AddColorToMRU(int colorIndex) {
    if (colorIndex < 0 || colorIndex > 256) return -1;
    int found = FindItemByColorIndex(colorIndex);
    if (found >= 0) return found;
    int at = InsertString(kStandardCount, GetColorName(colorIndex));
    SetItemData(at, static_cast<DWORD_PTR>(colorIndex));
    while (GetCount() > kStandardCount + kMaxRecent) DeleteString(static_cast<UINT>(GetCount() - 1));
    return at;
}

int CIcUiColorComboBox::SetCurrentItemColorIndex(int colorIndex) {
    int i = AddColorToMRU(colorIndex);
    if (i >= 0) SetCurSel(i);
    return i;
}

int CIcUiColorComboBox::GetCurrentItemColorIndex() const {
    int sel = GetCurSel();
    return sel < 0 ? -1 : static_cast<int>(GetItemData(sel));
}
