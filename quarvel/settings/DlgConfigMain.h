#pragma once
// The settings dialog (template 100): a tab dialog over the outline-line
// page, the edge-grinding-line page and the environment page. It hands
// control to the drawing editor when a line page asks to pick an entity or
// to highlight what its filter selects.
#include <memory>

#include "host/ui/IcUi.h"
#include "mfc/afx.h"
#include "quarvel/settings/DlgConfigEnv.h"
#include "quarvel/settings/DlgConfigLine.h"

class CDlgConfigMain : public CIcUiDialog {
    DECLARE_DYNAMIC(CDlgConfigMain)
public:
    enum { IDD = 100 };
    enum { IDC_TAB = 105 };

    explicit CDlgConfigMain(CWnd* parent = nullptr);
    ~CDlgConfigMain() override;

    BOOL OnInitDialog() override;
    // Confirms the dialog, then each page in tab order.
    void OnOK() override;

    // The pages while the dialog is open (null before and after).
    CDlgConfigLine* GetLinePage(int kind) const;
    CDlgConfigEnv* GetEnvPage() const { return m_pEnvPage.get(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnSelchangeTab(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnPickRequest(WPARAM, LPARAM page);
    afx_msg LRESULT OnHighlightRequest(WPARAM, LPARAM page);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The live line page that lParam names, or null.
    CDlgConfigLine* LinePageOf(LPARAM page) const;
    void ShowPage(int tab);
    void DestroyPages();

    CTabCtrl m_tab;
    std::unique_ptr<CDlgConfigLine> m_pLinePages[2];
    std::unique_ptr<CDlgConfigEnv> m_pEnvPage;
};
