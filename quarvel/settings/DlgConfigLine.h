#pragma once
// A line-filter page of the settings dialog (template 101): the rows of one
// filter kind (0 outline lines, 1 edge-grinding lines) in a list, the
// controls that make a row, and the pick and highlight buttons, which ask the
// tab dialog to hand control to the drawing editor.
#include "host/sds.h"
#include "host/ui/IcUi.h"
#include "mfc/afx.h"
#include "quarvel/settings/LineFilter.h"

// Messages between a line-filter page and the tab dialog holding it.
enum {
    WM_QV_PICK_REQUEST = WM_USER + 100,       // page -> dialog; lParam the page; 0 done, -1 refused
    WM_QV_HIGHLIGHT_REQUEST = WM_USER + 101,  // page -> dialog; lParam the page; 0 done, -1 refused
    WM_QV_PICKED_ENTITY = WM_USER + 102,      // dialog -> page; the entity name's two words
};

class CDlgConfigLine : public CIcUiDialog {
    DECLARE_DYNAMIC(CDlgConfigLine)
public:
    enum { IDD = 101 };
    enum {
        IDC_LINE_LIST = 110, IDC_LINE_LAYER = 111, IDC_LINE_COLOR = 112, IDC_LINE_LINETYPE = 113,
        IDC_ANY_LAYER = 114, IDC_ANY_COLOR = 115, IDC_ANY_LINETYPE = 116, IDC_ADD_ROW = 117,
        IDC_DELETE_ROWS = 118, IDC_PICK_ROW = 119, IDC_HIGHLIGHT = 120, IDC_HIGH_COLOR = 122,
    };

    explicit CDlgConfigLine(int kind, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Saves the rows to the settings file and replaces the module's filter of this kind.
    void OnOK() override;

    void ReadLineFilterSettings();
    void WriteLineFilterSettings();
    // Appends the row to the list and answers 1, or 0 when an equal row is there.
    int AddFilterRow(const CString& layer, const CString& colorText, const CString& linetype, int colorIndex);
    // The selection filter of the rows; the caller releases it with icutRelRb.
    sds_resbuf* BuildLineFilter() const { return m_model.BuildLineFilter(); }

    int GetKind() const { return m_nKind; }
    // The chosen highlight colour index, -1 with none chosen.
    int GetHighColorIndex() const;
    const std::vector<SLineFilterRow>& Rows() const { return m_model.Rows(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and Escape inside the page confirm or cancel the whole tab dialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnAnyLayer();
    afx_msg void OnAnyColor();
    afx_msg void OnAnyLinetype();
    afx_msg void OnAddRow();
    afx_msg void OnDeleteRows();
    afx_msg void OnPickRow();
    afx_msg void OnHighlight();
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnPickedEntity(WPARAM firstWord, LPARAM secondWord);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateButtons();
    void OnAnyCheck(int flag, CWnd& list);
    static CString SelectedText(const CComboBox& box);

    int m_nKind;
    CLineFilterModel m_model;
    int m_bAnyLayer = 0;
    int m_bAnyColor = 0;
    int m_bAnyLinetype = 0;

    CListCtrl m_list;
    CComboBox m_cbLayer;
    CIcUiColorComboBox m_cbColor;
    CComboBox m_cbLinetype;
    CButton m_btnAdd;
    CButton m_btnDelete;
    CIcUiColorComboBox m_cbHighColor;
};
