#pragma once
// The summary dialog "统计表生成": the body rows and the total row in two
// grids, the title, the body row height, the layer and the drag corner. New
// mode fills it from the selected slab labels, edit mode from a drawn table;
// "生成表格" draws the table (TableGeneration.cpp).
#include "host/sds.h"
#include "host/ui/IcUi.h"
#include "mfc/afx.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/ge/OdGePoint3d.h"
#include "quarvel/summary/DerivedDataGrid.h"
#include "quarvel/summary/SummaryData.h"

class OdDbEntity;

// Extended-data application names of the parts of a drawn table.
extern const char kXDataTitle[];
extern const char kXDataBody[];
extern const char kXDataSum[];
extern const char kXDataPoint[];

class CDlgSummaryMain : public CIcUiDialog {
    DECLARE_DYNAMIC(CDlgSummaryMain)
public:
    enum { IDD = 300 };
    enum {
        IDC_TITLE = 311, IDC_BODY_HEIGHT = 312, IDC_LAYER = 313, IDC_CORNER = 314,
        IDC_BODY_PLACE = 320, IDC_TOTAL_PLACE = 321, IDC_VIEW_DRAWING = 330,
    };
    enum EGridKind { kBodyGrid = 0, kTotalGrid = 1 };

    // New mode: the labels selected by the summary command.
    CDlgSummaryMain(const OdDbObjectIdArray* labels, CWnd* parent);
    // Edit mode: the parts of a drawn table.
    CDlgSummaryMain(OdDbObjectId title, OdDbObjectIdArray* bodies, OdDbObjectId total, OdDbObjectId basePoint,
                    CWnd* parent);
    ~CDlgSummaryMain() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // New mode filling.
    BOOL InitFromLabels();
    BOOL CreateColumnsFromTemplate(int kind);
    BOOL FillBodyFromSummary();
    BOOL FillTotalFromSummary();
    // Edit mode filling.
    BOOL InitFromTable();
    BOOL CreateColumnsFromBlock(CDerivedDataGrid& grid, OdDbObjectId reference);
    void SortBodyBlocks();
    BOOL FillBodyFromBlocks();
    BOOL FillTotalFromBlock();
    BOOL ReadTitleAndBasePoint();

    // Generation.
    double GetTableScale();
    bool InsertTotalBlock(OdGePoint3d& top, OdDbObjectIdArray& ids, OdGePoint3d& left);
    bool InsertBodyBlocks(OdGePoint3d& top, OdDbObjectIdArray& ids);
    bool InsertTitleBlock(OdGePoint3d& top, OdDbObjectIdArray& ids);
    bool SetTableXData(OdDbEntity* entity, const char* application, int value);
    bool CreateBasePoint(const OdGePoint3d& corner, OdDbObjectIdArray& ids);
    OdGePoint3d GetCornerPoint(const OdGePoint3d& top, const OdGePoint3d& left) const;
    static double GetExtentsHeight(const OdDbEntity* entity);
    static double GetExtentsWidth(const OdDbEntity* entity);

    // Fields, for the commands and tests.
    CDerivedDataGrid& BodyGrid() { return m_wndBody; }
    CDerivedDataGrid& TotalGrid() { return m_wndTotal; }
    const CSummaryDataList& Summary() const { return m_summary; }
    CString m_strTitle;
    double m_dBodyHeight;
    int m_nCorner = 0;
    CString m_strLayer = "0";
    double m_dTableScale = 1.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnViewDrawing();
    DECLARE_MESSAGE_MAP()

private:
    void CreateGrid(CDerivedDataGrid& grid, int place);
    void GenerateTable();
    void FillAttributes(OdDbObjectId reference, CDerivedDataGrid& grid, int row);
    void ReplaceOldTable(const OdGePoint3d& corner, const sds_name ss);
    void DiscardFailedTable(const OdDbObjectIdArray& ids);

    CDerivedDataGrid m_wndBody{1};
    CDerivedDataGrid m_wndTotal{0};
    CSummaryDataList m_summary;
    CComboBox m_cbLayer;
    OdDbObjectIdArray* m_pBodies = nullptr;  // edit mode: the old body blocks
    OdDbObjectId m_idTitle;
    OdDbObjectId m_idTotal;
    OdDbObjectId m_idBasePoint;
    int m_bNewMode;
};
