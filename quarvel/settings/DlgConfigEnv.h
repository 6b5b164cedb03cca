#pragma once
// The environment constants and table parameters page of the settings
// dialog (template 102). Constructing it puts the module's environment
// record back to its initial values; reading fills it from the settings file.
#include "host/ui/IcUi.h"
#include "mfc/afx.h"
#include "quarvel/settings/Environment.h"
#include "sharekit/NumericControls.h"

class CDlgConfigEnv : public CIcUiDialog {
    DECLARE_DYNAMIC(CDlgConfigEnv)
public:
    enum { IDD = 102 };
    enum {
        IDC_PAPER_SCALE = 131, IDC_MAX_WIDTH = 132, IDC_MAX_GAP = 133, IDC_ERROR = 134, IDC_DEF_GAP = 135,
        IDC_TITLE = 136, IDC_HEAD = 137, IDC_BODY = 138, IDC_SUM = 139, IDC_ROW_HEIGHT = 140,
    };

    explicit CDlgConfigEnv(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Reads "ENVIONMENT" and "TABLE" into the environment record and selects
    // the template names in the lists (when the page has its window).
    void ReadEnvironmentSettings();
    // Writes both sections; a list with a selection gives its template name.
    void WriteEnvironmentSettings();

    // The selected positions of the head, body and total lists (-1: none).
    int GetTemplatePosition(ETemplateKind kind) const { return m_nTemplate[kind]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillTemplateLists();
    CComboBox& TemplateList(ETemplateKind kind);

    CNumericEdit m_edPaperScale;
    CNumericEdit m_edMaxWidth;
    CNumericEdit m_edMaxGap;
    CNumericEdit m_edError;
    CNumericEdit m_edDefGap;
    CNumericEdit m_edRowHeight;
    CComboBox m_cbTemplate[3];
    int m_nTemplate[3] = {-1, -1, -1};
};
