#pragma once
// The number layout dialog (template 200): the one set of values from which
// labels are numbered, styled and measured. QV_LAYOUT opens it in placement
// mode (confirmation places labels), QV_NUMEDIT in edit mode (confirmation
// rewrites the selected labels).
#include "host/sds.h"
#include "host/ui/IcUi.h"
#include "mfc/afx.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdaCommon.h"
#include "sharekit/NumericControls.h"

class AcSlabtag;

// Placement mode of the radio group: 0 single point, 1 along a line, 2 along
// an arc. Kept from one opening of the dialog to the next, never saved.
extern int g_nLayoutMode;

// One row of the alignment list: its name and the text modes it stands for.
struct SLayoutAlignment {
    const char* name;  // UTF-8
    IcDb::TextHorzMode horz;
    IcDb::TextVertMode vert;
};

// The nine rows in list order ("左上" ... "右下").
const SLayoutAlignment* LayoutAlignments();
constexpr int kLayoutAlignmentCount = 9;
constexpr int kAlignTopLeft = 0;
constexpr int kAlignCentre = 4;     // "正中"
constexpr int kAlignBottomLeft = 6; // "左下"
// The row of a pair of modes: horizontal 0 left, 1 centre, anything else
// right; vertical 3 top, 2 middle, anything else bottom.
int AlignmentIndexOfModes(int horzMode, int vertMode);

class CDlgNumberLayout : public CIcUiDialog {
    DECLARE_DYNAMIC(CDlgNumberLayout)
public:
    enum { IDD = 200 };
    enum {
        IDC_NUMBER = 210, IDC_INCREASE = 211, IDC_PREFIX = 212, IDC_SUFFIX = 213, IDC_ALPHA = 214, IDC_ARROW = 215,
        IDC_LAYER = 220, IDC_COLOR = 221, IDC_STYLE = 222, IDC_ALIGN = 223, IDC_HEIGHT = 224, IDC_WFACTOR = 225,
        IDC_ANGLE = 226, IDC_LEAN = 227, IDC_PICK_STYLE = 230, IDC_PICK_ANGLE = 231, IDC_FOLLOW = 232,
        IDC_EDGE = 240, IDC_LENGTH = 241, IDC_WIDTH = 242, IDC_AREA = 243,
        IDC_ZZ_UP = 245, IDC_ZZ_DOWN = 246, IDC_ZZ_LEFT = 247, IDC_ZZ_RIGHT = 248, IDC_UPDATE_INFO = 249,
        IDC_MODE_POINT = 250, IDC_MODE_LINE = 251, IDC_MODE_ARC = 252,
    };
    // Pixels cut off the right of the window in placement mode: the strip of
    // layout and grinding values.
    enum { kPlaceModeNarrowing = 156 };

    CDlgNumberLayout(int placeMode, int multi, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Settings file side.
    void ReadLayoutSettings();
    void WriteLayoutSettings();
    // Edit mode: the values of the first label of m_pIds, title and controls.
    void FillFromLabels();
    // Writes the values into a label open for writing and advances the number.
    void ApplyToLabel(AcSlabtag* label);
    void SelectAlignment(int horzMode, int vertMode);
    // Controls 240 to 248, and 249 too when withCheckBox is 1.
    void EnableLayoutInfo(BOOL enable, int withCheckBox);

    // A new label at point with the next number, not yet in the drawing (the
    // caller owns it). angle in degrees; measure: measure the slab there.
    AcSlabtag* CreateLabel(const sds_point point, double angle, int measure);
    // Placement loops run by the confirmation in placement mode.
    void PlaceSinglePoints();
    void PlaceAlongLine();
    void PlaceAlongArc();
    // QV_AUTONUM: every slab inside a window, in reading order.
    void NumberWindow();

    // The chosen colour index, -1 with none; the texts of the layer, text
    // style and alignment lists ("" with none).
    int GetChosenColor() const;
    CString GetChosenLayer() const;
    CString GetChosenStyle() const;
    CString GetChosenAlign() const;

    int m_bPlaceMode;
    int m_bMulti;
    const OdDbObjectIdArray* m_pIds = nullptr;
    // Placement mode numbers a window instead of the radio group's mode.
    int m_bWindowMode = 0;

    int m_nNumber = 1;
    int m_nIncrease = 1;
    CString m_strPrefix;
    CString m_strSuffix;
    int m_bAlpha = 0;
    int m_bArrow = 1;
    double m_dHeight = 3.5;
    double m_dWFactor = 1.0;
    double m_dAngle = 0;
    double m_dLean = 0;
    int m_bFollowAngle = 1;
    double m_dEdge = 0;
    double m_dLength = 0;
    double m_dWidth = 0;
    double m_dArea = 0;
    double m_dZzUp = 0, m_dZzDown = 0, m_dZzLeft = 0, m_dZzRight = 0;
    int m_bUpdateInfo = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnModeChange();
    afx_msg void OnPickStyle();
    afx_msg void OnPickAngle();
    afx_msg void OnUpdateInfoChange();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyModeRule();
    void ConfirmPlacement();
    void ConfirmEdit();
    // Selects the first entry beginning with name (any case); keeps the
    // selection when none does. 1 when found.
    static int SelectListEntry(CComboBox& list, const CString& name);

    CNumericEdit m_edNumber, m_edIncrease, m_edHeight, m_edWFactor, m_edAngle, m_edLean;
    CNumericEdit m_edEdge, m_edLength, m_edWidth, m_edArea, m_edZzUp, m_edZzDown, m_edZzLeft, m_edZzRight;
    CComboBox m_cbLayer, m_cbStyle, m_cbAlign;
    CIcUiColorComboBox m_cbColor;
};
