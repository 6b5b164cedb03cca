#pragma once
// The host's colour list: a drop-down list of colour indexes, each entry's
// data its index. It fills itself with ByLayer (256), ByBlock (0) and the
// seven named colours 1 to 7 (红 黄 绿 青 蓝 洋红 白), in that order; other
// colours join as recently used entries after them, newest first, named by
// their index. ByLayer is selected until another colour is.
#include "mfc/afx.h"

class CIcUiColorComboBox : public CComboBox {
    DECLARE_DYNAMIC(CIcUiColorComboBox)
public:
    using CComboBox::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The entry of a colour index, or -1.
    int FindItemByColorIndex(int colorIndex) const;
    // The entry of the colour, added to the recently used ones when the list
    // has none; -1 for an index outside 0 to 256.
    int AddColorToMRU(int colorIndex);
    // Finds or adds the colour and selects it; its entry or -1.
    int SetCurrentItemColorIndex(int colorIndex);
    // The colour index of the selected entry, or -1 with none selected.
    int GetCurrentItemColorIndex() const;
    // The display name of a colour index (GBK).
    static CString GetColorName(int colorIndex);

    enum { kMaxRecent = 8 };

protected:
    void PreSubclassWindow() override;

private:
    void Fill();
};
