/*
 * Runs the dialog that either places new slab numbers or edits labels that exist; m_bPlaceMode
 * picks which. Settings, and in editing the first label, fill the members, data exchange carries
 * them to and from the controls, and OnOK hands over to ConfirmPlacement or ConfirmEdit. Both use
 * ApplyToLabel, which writes the values into a label and advances m_nNumber, so a call uses up a
 * number. When placing, the slab sizes are measured at the label's position by a CSlabRegion; when
 * editing, they come from the dialog and are written only if m_bUpdateInfo is set.
 */
#include "quarvel/layout/DlgNumberLayout.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/icad.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbText.h"
#include "oddb/OdError.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/layout/LayoutMeasure.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LayoutSettings.h"
#include "sharekit/ImDatabase.h"
#include "sharekit/ImString.h"
#include "slabtag/AcSlabtag.h"
#include "slabtag/NumberJig.h"
#include "win/Codepage.h"

IMPLEMENT_DYNAMIC(CDlgNumberLayout, CIcUiDialog)

int g_nLayoutMode = 0;

namespace {

// Rows from top to bottom, each from left to right. AlignmentIndexOfModes computes an index into
// this order and ApplyToLabel uses the list's selection as one, so the entries of the alignment
// list have to stand in the same order.
const SLayoutAlignment kAlignments[kLayoutAlignmentCount] = {
    {"左上", IcDb::kTextLeft, IcDb::kTextTop},      {"中上", IcDb::kTextCenter, IcDb::kTextTop},
    {"右上", IcDb::kTextRight, IcDb::kTextTop},     {"左中", IcDb::kTextLeft, IcDb::kTextVertMid},
    {"正中", IcDb::kTextCenter, IcDb::kTextVertMid}, {"右中", IcDb::kTextRight, IcDb::kTextVertMid},
    {"左下", IcDb::kTextLeft, IcDb::kTextBottom},   {"中下", IcDb::kTextCenter, IcDb::kTextBottom},
    {"右下", IcDb::kTextRight, IcDb::kTextBottom},
};

CString AlignmentName(int index) { return CString(Utf8ToGbk(kAlignments[index].name).c_str()); }

const double kPi = 3.1415926535;

// The added half makes the cut round to nearest for values from 0 up: 45.00006 becomes 450001.1,
// then 450001, then 45.0001.
double FourDecimals(double value) { return std::trunc(value * 10000 + 0.5) / 10000; }

OdDbEntityPtr OpenEntity(const OdDbObjectId& id) {
    try {
        return OdDbEntity::cast(id.openObject(OdDb::kForRead));
    } catch (const OdError&) {
        return OdDbEntityPtr();
    }
}

}  // namespace

const SLayoutAlignment* LayoutAlignments() { return kAlignments; }

// Horizontal modes other than 0 and 1 count as right, vertical modes other than 3 and 2 as bottom,
// so the result stays within 0 to 8. Modes 1 and 2 give row 1, column 1 and index 4, the centre
// entry.
int AlignmentIndexOfModes(int horzMode, int vertMode) {
    const int column = horzMode == 0 ? 0 : horzMode == 1 ? 1 : 2;
    const int row = vertMode == 3 ? 0 : vertMode == 2 ? 1 : 2;
    return row * 3 + column;
}

// Null stands for an id that cannot be opened; callers test for it before they touch the label.
AcSlabtagPtr OpenLayoutLabel(const OdDbObjectId& id, OdDb::OpenMode mode) {
    try {
        return AcSlabtag::cast(id.openObject(mode));
    } catch (const OdError&) {
        return AcSlabtagPtr();
    }
}

// The position doubles as the pick point of the region search, so it has to lie inside the slab
// that is to be measured. The region takes radians, the label keeps degrees.
void MeasureLabelSlab(AcSlabtag* label, const OdGePoint3d& at, double angleDegrees) {
    const sds_point pick = {at.x, at.y, at.z};
    const CSlabRegion region(pick, angleDegrees * kPi / 180);
    StoreSlabMeasures(label, region);
}

void StoreSlabMeasures(AcSlabtag* label, const CSlabRegion& region) {
    // The gap is left at both edges of each side.
    const double gap = GetEdgeGap();
    label->SetPlanerEdge(gap);
    label->SetPlanerWidth(region.GetSlabWidth() - 2 * gap);
    label->SetPlanerHeight(region.GetSlabHeight() - 2 * gap);
    // Taken from the whole slab, not from the sides less the gap: 800 by 600 with a gap of 5 is
    // stored as 790 by 590 with an area of 480000.
    label->SetArea(region.GetSlabArea());
    label->SetZzUp(region.GetGrindUp());
    label->SetZzDown(region.GetGrindDown());
    label->SetZzLeft(region.GetGrindLeft());
    label->SetZzRight(region.GetGrindRight());
}

BEGIN_MESSAGE_MAP(CDlgNumberLayout, CIcUiDialog)
    ON_BN_CLICKED(CDlgNumberLayout::IDC_MODE_POINT, &CDlgNumberLayout::OnModeChange)
    ON_BN_CLICKED(CDlgNumberLayout::IDC_MODE_LINE, &CDlgNumberLayout::OnModeChange)
    ON_BN_CLICKED(CDlgNumberLayout::IDC_MODE_ARC, &CDlgNumberLayout::OnModeChange)
    ON_BN_CLICKED(CDlgNumberLayout::IDC_PICK_STYLE, &CDlgNumberLayout::OnPickStyle)
    ON_BN_CLICKED(CDlgNumberLayout::IDC_PICK_ANGLE, &CDlgNumberLayout::OnPickAngle)
    ON_BN_CLICKED(CDlgNumberLayout::IDC_UPDATE_INFO, &CDlgNumberLayout::OnUpdateInfoChange)
END_MESSAGE_MAP()

CDlgNumberLayout::CDlgNumberLayout(int placeMode, int multi, CWnd* parent)
    : CIcUiDialog(IDD, parent), m_bPlaceMode(placeMode), m_bMulti(multi) {}

void CDlgNumberLayout::DoDataExchange(CDataExchange* pDX) {
    CIcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NUMBER, m_edNumber);
    DDX_Control(pDX, IDC_INCREASE, m_edIncrease);
    DDX_Control(pDX, IDC_HEIGHT, m_edHeight);
    DDX_Control(pDX, IDC_WFACTOR, m_edWFactor);
    DDX_Control(pDX, IDC_ANGLE, m_edAngle);
    DDX_Control(pDX, IDC_LEAN, m_edLean);
    DDX_Control(pDX, IDC_EDGE, m_edEdge);
    DDX_Control(pDX, IDC_LENGTH, m_edLength);
    DDX_Control(pDX, IDC_WIDTH, m_edWidth);
    DDX_Control(pDX, IDC_AREA, m_edArea);
    DDX_Control(pDX, IDC_ZZ_UP, m_edZzUp);
    DDX_Control(pDX, IDC_ZZ_DOWN, m_edZzDown);
    DDX_Control(pDX, IDC_ZZ_LEFT, m_edZzLeft);
    DDX_Control(pDX, IDC_ZZ_RIGHT, m_edZzRight);
    DDX_Control(pDX, IDC_LAYER, m_cbLayer);
    DDX_Control(pDX, IDC_COLOR, m_cbColor);
    DDX_Control(pDX, IDC_STYLE, m_cbStyle);
    DDX_Control(pDX, IDC_ALIGN, m_cbAlign);
    // Kept in a global, so the mode outlives the dialog. The radio index 0, 1 or 2 is also the
    // case that ConfirmPlacement switches on.
    DDX_Radio(pDX, IDC_MODE_POINT, g_nLayoutMode);
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    DDX_Text(pDX, IDC_INCREASE, m_nIncrease);
    DDX_Text(pDX, IDC_PREFIX, m_strPrefix);
    DDX_Text(pDX, IDC_SUFFIX, m_strSuffix);
    DDX_Check(pDX, IDC_ALPHA, m_bAlpha);
    DDX_Check(pDX, IDC_ARROW, m_bArrow);
    DDX_Text(pDX, IDC_HEIGHT, m_dHeight);
    DDX_Text(pDX, IDC_WFACTOR, m_dWFactor);
    DDX_Text(pDX, IDC_ANGLE, m_dAngle);
    DDX_Text(pDX, IDC_LEAN, m_dLean);
    DDX_Check(pDX, IDC_FOLLOW, m_bFollowAngle);
    DDX_Text(pDX, IDC_EDGE, m_dEdge);
    DDX_Text(pDX, IDC_LENGTH, m_dLength);
    DDX_Text(pDX, IDC_WIDTH, m_dWidth);
    DDX_Text(pDX, IDC_AREA, m_dArea);
    DDX_Text(pDX, IDC_ZZ_UP, m_dZzUp);
    DDX_Text(pDX, IDC_ZZ_DOWN, m_dZzDown);
    DDX_Text(pDX, IDC_ZZ_LEFT, m_dZzLeft);
    DDX_Text(pDX, IDC_ZZ_RIGHT, m_dZzRight);
    DDX_Check(pDX, IDC_UPDATE_INFO, m_bUpdateInfo);
}

BOOL CDlgNumberLayout::OnInitDialog() {
    // Has to come first: its data exchange binds the edit and list members to their windows, which
    // the calls below use.
    CIcUiDialog::OnInitDialog();
    m_edNumber.Initialize(CM_INT, 1, 1, 100000, 1, 1, -1);
    m_edIncrease.Initialize(CM_INT, 1, -10000, 10000, 1, 1, -1);
    m_edHeight.Initialize(CM_FLOAT, 1, 0, 10000, 0, 1, -1);
    m_edHeight.SetAcceptBorder(0);
    m_edWFactor.Initialize(CM_FLOAT, 1, 0.1, 10, 0, 1, -1);
    m_edAngle.Initialize(CM_FLOAT, 1, 0, 360, 0, 1, -1);
    m_edLean.Initialize(CM_FLOAT, 1, 0, 60, 0, 1, -1);
    const double maxSide = 10000;
    for (CNumericEdit* e : {&m_edEdge, &m_edLength, &m_edWidth, &m_edZzUp, &m_edZzDown, &m_edZzLeft, &m_edZzRight})
        e->Initialize(CM_FLOAT, 1, 0, maxSide, 0, 1, -1);
    // Areas are in square paper units: up to the longest side squared, so a
    // label's own area is not clamped when the user passes through the edit.
    m_edArea.Initialize(CM_FLOAT, 1, 0, maxSide * maxSide, 0, 1, -1);

    IM_InitComboFromSymbolTable(&m_cbLayer, "0", SYMBOL_LAYER);
    IM_InitComboFromSymbolTable(&m_cbStyle, "Standard", SYMBOL_TEXTSTYLE);
    m_cbAlign.SelectString(-1, AlignmentName(kAlignBottomLeft));

    // Letter numbering comes from the settings or the edited label only.
    if (CWnd* alpha = GetDlgItem(IDC_ALPHA)) alpha->ShowWindow(SW_HIDE);

    // Read in both modes; when editing, FillFromLabels then replaces what the label supplies. The
    // lists have to be filled before this, since it selects entries by name.
    ReadLayoutSettings();

    if (m_bPlaceMode) {
        EnableLayoutInfo(FALSE, 1);
        CRect r;
        GetWindowRect(&r);
        MoveWindow(r.left, r.top, r.Width() - kPlaceModeNarrowing, r.Height(), TRUE);
        ApplyModeRule();
    } else {
        FillFromLabels();
    }
    return TRUE;
}

int CDlgNumberLayout::SelectListEntry(CComboBox& list, const CString& name) {
    return IM_SelectComboEntry(list, name) != CB_ERR ? 1 : 0;
}

void CDlgNumberLayout::ReadLayoutSettings() {
    const SNumberSettings n = ReadNumberSettings();
    m_nNumber = n.Number;
    m_nIncrease = n.Increase;
    m_strPrefix = n.Prefix;
    m_strSuffix = n.Suffix;
    m_bAlpha = n.Alpha;
    m_bArrow = n.Arrow;

    const SStyleSettings s = ReadStyleSettings();
    SelectListEntry(m_cbLayer, s.Layer);
    m_cbColor.SetCurrentItemColorIndex(s.Color);
    SelectListEntry(m_cbStyle, s.Style);
    SelectListEntry(m_cbAlign, s.Align);
    m_dHeight = s.Height;
    m_dWFactor = s.WFactor;
    m_dAngle = s.Angle;
    m_dLean = s.Lean;
    m_bFollowAngle = s.FollowAngle;
    UpdateData(FALSE);
}

void CDlgNumberLayout::WriteLayoutSettings() {
    UpdateData(TRUE);
    SNumberSettings n;
    n.Number = m_nNumber;
    n.Increase = m_nIncrease;
    n.Prefix = m_strPrefix;
    n.Suffix = m_strSuffix;
    n.Alpha = m_bAlpha;
    n.Arrow = m_bArrow;
    WriteNumberSettings(n);

    SStyleSettings s;
    s.Layer = GetChosenLayer();
    s.Color = GetChosenColor();
    s.Style = GetChosenStyle();
    s.Align = GetChosenAlign();
    s.Height = m_dHeight;
    s.WFactor = m_dWFactor;
    s.Angle = m_dAngle;
    s.Lean = m_dLean;
    s.FollowAngle = m_bFollowAngle;
    WriteStyleSettings(s);
}

void CDlgNumberLayout::FillFromLabels() {
    if (!m_pIds || m_pIds->isEmpty()) return;
    for (int id = IDC_MODE_POINT; id <= IDC_MODE_ARC; ++id)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);

    AcSlabtagPtr label = OpenLayoutLabel((*m_pIds)[0], OdDb::kForRead);
    if (label.isNull()) return;

    m_strPrefix = label->GetPrefix();
    m_strSuffix = label->GetSuffix();
    if (m_bMulti) {
        // An increase of 0 leaves the numbers as they are until the user enters another:
        // ConfirmEdit adds it to each label's own number. Slab data starts switched off as well,
        // because one set of sizes would be written to all.
        m_nIncrease = 0;
        if (CWnd* w = GetDlgItem(IDC_NUMBER)) w->EnableWindow(FALSE);
        CString title;
        title.Format(GBK("%s,共%d个"), GBK("多编号编辑"), static_cast<int>(m_pIds->size()));
        SetWindowText(title);
        m_bUpdateInfo = 0;
        EnableLayoutInfo(FALSE, 0);
    } else {
        m_nNumber = std::atoi(label->GetNumber());
        if (CWnd* w = GetDlgItem(IDC_INCREASE)) w->EnableWindow(FALSE);
        SetWindowText(GBK("单编号编辑"));
        m_bUpdateInfo = 1;
    }
    m_bAlpha = label->GetIsAlpha();
    m_bArrow = label->GetIsArrow();

    if (m_cbLayer.GetSafeHwnd()) SelectListEntry(m_cbLayer, CString(label->layer().toGbk().c_str()));
    m_cbColor.SetCurrentItemColorIndex(label->colorIndex());
    SelectListEntry(m_cbStyle, label->GetTextStyle());
    SelectAlignment(label->GetHorzMode(), label->GetVertMode());

    m_dHeight = label->GetTextHeight();
    m_dWFactor = label->GetWidthFactor();
    m_dAngle = label->GetAngle();
    m_dLean = label->GetLean();
    m_bFollowAngle = 0;
    if (CWnd* w = GetDlgItem(IDC_FOLLOW)) w->EnableWindow(FALSE);

    m_dEdge = label->GetPlanerEdge();
    m_dLength = label->GetPlanerWidth();
    m_dWidth = label->GetPlanerHeight();
    m_dArea = label->GetArea();
    m_dZzUp = label->GetZzUp();
    m_dZzDown = label->GetZzDown();
    m_dZzLeft = label->GetZzLeft();
    m_dZzRight = label->GetZzRight();
    label.release();

    for (double* v : {&m_dHeight, &m_dWFactor, &m_dAngle, &m_dLean, &m_dEdge, &m_dLength, &m_dWidth, &m_dArea,
                      &m_dZzUp, &m_dZzDown, &m_dZzLeft, &m_dZzRight})
        IM_SetDoublePrecision(*v, 4);
    UpdateData(FALSE);
}

void CDlgNumberLayout::ApplyToLabel(AcSlabtag* label) {
    // The letter flag first: the label converts the number it is given by it.
    label->SetIsAlpha(m_bAlpha);
    label->SetIsArrow(m_bArrow);
    // The label takes the current number and the member moves on: with 12 and an increase of 2
    // this label gets 12 and the next call starts at 14.
    label->SetNumber(IM_IntToString(m_nNumber));
    m_nNumber += m_nIncrease;
    label->SetPrefix(m_strPrefix);
    label->SetSuffix(m_strSuffix);
    label->SetPaperScale(GetEffectiveScale());
    label->SetTextHeight(m_dHeight);
    label->SetWidthFactor(m_dWFactor);
    label->SetAngle(m_dAngle);
    label->SetLean(m_dLean);
    const int color = GetChosenColor();
    if (color >= 0) label->setColorIndex(static_cast<OdUInt16>(color), true);
    label->setLayer(OdString::fromGbk(GetChosenLayer().GetString()), true);
    label->SetTextStyle(GetChosenStyle());
    const int align = m_cbAlign.GetSafeHwnd() ? m_cbAlign.GetCurSel() : CB_ERR;
    // No selection gives CB_ERR, which is negative, and leaves the label's alignment as it is; the
    // upper bound keeps the index inside kAlignments.
    if (align >= 0 && align < kLayoutAlignmentCount) {
        label->SetHorzMode(kAlignments[align].horz);
        label->SetVertMode(kAlignments[align].vert);
    }
    if (m_bUpdateInfo) {
        label->SetPlanerEdge(m_dEdge);
        label->SetPlanerWidth(m_dLength);
        label->SetPlanerHeight(m_dWidth);
        label->SetArea(m_dArea);
        label->SetZzUp(m_dZzUp);
        label->SetZzDown(m_dZzDown);
        label->SetZzLeft(m_dZzLeft);
        label->SetZzRight(m_dZzRight);
    }
}

void CDlgNumberLayout::SelectAlignment(int horzMode, int vertMode) {
    if (m_cbAlign.GetSafeHwnd()) m_cbAlign.SelectString(-1, AlignmentName(AlignmentIndexOfModes(horzMode, vertMode)));
}

// Walks the control ids as numbers, so the ids from IDC_EDGE to IDC_ZZ_RIGHT have to be
// consecutive with IDC_UPDATE_INFO after them. The check box's own handler passes 0: disabling the
// box along with the edits would leave no way to tick it again.
void CDlgNumberLayout::EnableLayoutInfo(BOOL enable, int withCheckBox) {
    const int last = withCheckBox == 1 ? IDC_UPDATE_INFO : IDC_ZZ_RIGHT;
    for (int id = IDC_EDGE; id <= last; ++id)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

int CDlgNumberLayout::GetChosenColor() const {
    return m_cbColor.GetSafeHwnd() ? m_cbColor.GetCurrentItemColorIndex() : -1;
}

namespace {
CString SelectedText(const CComboBox& list) {
    CString text;
    if (!list.GetSafeHwnd()) return text;
    const int at = list.GetCurSel();
    if (at >= 0) list.GetLBText(at, text);
    return text;
}
}  // namespace

CString CDlgNumberLayout::GetChosenLayer() const { return SelectedText(m_cbLayer); }
CString CDlgNumberLayout::GetChosenStyle() const { return SelectedText(m_cbStyle); }
CString CDlgNumberLayout::GetChosenAlign() const { return SelectedText(m_cbAlign); }

void CDlgNumberLayout::ApplyModeRule() {
    CWnd* follow = GetDlgItem(IDC_FOLLOW);
    CWnd* align = GetDlgItem(IDC_ALIGN);
    // A window is numbered as single picks are: each label at m_dAngle.
    if (m_bWindowMode)
        for (int id = IDC_MODE_POINT; id <= IDC_MODE_ARC; ++id)
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    // Single placement has no run to take a direction from, so following is disabled and the
    // alignment is free; runs have it the other way round. m_bWindowMode counts as single whatever
    // g_nLayoutMode still holds.
    const BOOL single = g_nLayoutMode == 0 || m_bWindowMode;
    if (follow) follow->EnableWindow(!single);
    if (align) align->EnableWindow(single);
    // A run of labels is always centred.
    if (!single) m_cbAlign.SelectString(-1, AlignmentName(kAlignCentre));
}

void CDlgNumberLayout::OnModeChange() {
    UpdateData(TRUE);
    const int checked = GetCheckedRadioButton(IDC_MODE_POINT, IDC_MODE_ARC);
    // GetCheckedRadioButton gives 0 when none is checked, and the mode then stays. The subtraction
    // needs the three button ids to be consecutive.
    if (checked) g_nLayoutMode = checked - IDC_MODE_POINT;
    ApplyModeRule();
}

void CDlgNumberLayout::OnUpdateInfoChange() {
    UpdateData(TRUE);
    // Read from the button itself: the check box is last in DoDataExchange, so an edit that fails
    // to convert would end the exchange before m_bUpdateInfo is set.
    m_bUpdateInfo = IsDlgButtonChecked(IDC_UPDATE_INFO) ? 1 : 0;
    if (m_bUpdateInfo && m_bMulti)
        MessageBox(GBK("多编号编辑中,更新布板信息将使所有被编辑序号修改为当前信息,请确认布板信息一致!"), GBK("警告"),
                   MB_OK | MB_ICONWARNING);
    EnableLayoutInfo(m_bUpdateInfo, 0);
}

void CDlgNumberLayout::OnPickStyle() {
    // Values typed so far are kept: the pick shows the values again.
    UpdateData(TRUE);
    // Matched by one CompleteEditorCommand on both ways out of the loop, cancel and a usable pick;
    // a new exit needs one too.
    BeginEditorCommand();
    OdDbEntityPtr entity;
    for (;;) {
        sds_name name = {0, 0};
        sds_point at = {0, 0, 0};
        if (icedEntSel(GBK("\n请选择文字或编号实体<取消>:"), name, at) != RTNORM) {
            CompleteEditorCommand(TRUE);
            return;
        }
        OdDbObjectId id;
        oddbGetObjectId(id, name);
        entity = id.isNull() ? OdDbEntityPtr() : OpenEntity(id);
        if (entity.isNull()) {
            icedPrompt(GBK("\n无效实体!"));
            continue;
        }
        if (OdDbText::cast(entity.get()) || AcSlabtag::cast(entity.get())) break;
        icedPrompt(GBK("\n选择的实体不是文字或编号,请重试!"));
    }
    CompleteEditorCommand(TRUE);

    m_cbColor.SetCurrentItemColorIndex(entity->colorIndex());
    // A layer missing from the list clears the selection, so the list does not go on showing the
    // previous one as if it were picked.
    if (!SelectListEntry(m_cbLayer, CString(entity->layer().toGbk().c_str()))) m_cbLayer.SetCurSel(-1);
    int horz = 0, vert = 0;
    if (const OdDbText* text = OdDbText::cast(entity.get())) {
        SelectListEntry(m_cbStyle, CString(text->textStyleName().toGbk().c_str()));
        horz = text->horizontalMode();
        vert = text->verticalMode();
        // Text keeps its height in drawing units and its angles in radians, the dialog paper units
        // and degrees: a height of 300 at a scale of 100 shows as 3. Labels already store the
        // dialog's units and are copied straight.
        m_dHeight = text->height() / GetEffectiveScale();
        m_dWFactor = text->widthFactor();
        m_dAngle = text->rotation() * 180 / kPi;
        m_dLean = text->oblique() * 180 / kPi;
    } else if (const AcSlabtag* label = AcSlabtag::cast(entity.get())) {
        SelectListEntry(m_cbStyle, label->GetTextStyle());
        horz = label->GetHorzMode();
        vert = label->GetVertMode();
        m_dHeight = label->GetTextHeight();
        m_dWFactor = label->GetWidthFactor();
        m_dAngle = label->GetAngle();
        m_dLean = label->GetLean();
    }
    entity.release();
    UpdateData(FALSE);
    // A run of labels stays centred whatever the picked entity's alignment.
    if (!m_bPlaceMode || g_nLayoutMode == 0) SelectAlignment(horz, vert);
}

void CDlgNumberLayout::OnPickAngle() {
    UpdateData(TRUE);
    BeginEditorCommand();
    OdGePoint3d start, end;
    for (;;) {
        sds_name name = {0, 0};
        sds_point at = {0, 0, 0};
        if (icedEntSel(GBK("\n请选择直线<取消>:"), name, at) != RTNORM) {
            CompleteEditorCommand(TRUE);
            return;
        }
        OdDbObjectId id;
        oddbGetObjectId(id, name);
        OdDbEntityPtr entity = id.isNull() ? OdDbEntityPtr() : OpenEntity(id);
        if (entity.isNull()) {
            icedPrompt(GBK("\n无效实体!"));
            continue;
        }
        if (const OdDbLine* line = OdDbLine::cast(entity.get())) {
            start = line->startPoint();
            end = line->endPoint();
            break;
        }
        icedPrompt(GBK("\n选择的实体不是直线,请重试!"));
    }
    CompleteEditorCommand(TRUE);
    const sds_point a = {start.x, start.y, start.z};
    const sds_point b = {end.x, end.y, end.z};
    // The drawn direction counts: a line from (0,0) to (1,1) gives 45, the same line drawn the
    // other way 225. Rounding also removes the trace that the shortened kPi leaves, about
    // 45.0000000013 for 45.
    m_dAngle = FourDecimals(icutAngle(a, b) * 180 / kPi);
    UpdateData(FALSE);
}

void CDlgNumberLayout::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The base call ends the dialog before points are picked. MFC does not destroy the window
    // until the handler returns, so the lists can still be read while labels are made.
    CIcUiDialog::OnOK();
    if (m_bPlaceMode)
        ConfirmPlacement();
    else
        ConfirmEdit();
}

void CDlgNumberLayout::ConfirmPlacement() {
    WriteLayoutSettings();
    // With ORTHOMODE at 0 the picked and dragged points are not held to horizontal and vertical.
    const ImSetSysVar ortho("ORTHOMODE", 0, 1);
    if (m_bWindowMode) {
        NumberWindow();
        return;
    }
    switch (g_nLayoutMode) {
        case 0: PlaceSinglePoints(); break;
        case 1: PlaceAlongLine(); break;
        case 2: PlaceAlongArc(); break;
        default: break;
    }
}

void CDlgNumberLayout::ConfirmEdit() {
    if (!m_pIds || m_pIds->isEmpty()) return;
    if (!m_bMulti) {
        AcSlabtagPtr label = OpenLayoutLabel((*m_pIds)[0], OdDb::kForWrite);
        if (!label.isNull()) ApplyToLabel(label.get());
        return;
    }
    for (unsigned i = 0; i < m_pIds->size(); ++i) {
        AcSlabtagPtr label = OpenLayoutLabel((*m_pIds)[i], OdDb::kForWrite);
        if (label.isNull()) continue;
        // Each label is shifted from its own number: 5, 8 and 12 with an increase of 10 become 15,
        // 18 and 22. The advance in ApplyToLabel has no effect here, as the next pass sets
        // m_nNumber anew.
        m_nNumber = std::atoi(label->GetNumber()) + m_nIncrease;
        ApplyToLabel(label.get());
    }
}

// The caller owns the label and has to hand it on, to the jig or to the drawing. The angle is in
// degrees and below 720, as one turn at most is taken off.
AcSlabtag* CDlgNumberLayout::CreateLabel(const sds_point point, double angle, int measure) {
    if (angle >= 360) angle -= 360;
    UpdateData(TRUE);
    AcSlabtag* label = new AcSlabtag;
    ApplyToLabel(label);
    if (!m_bFollowAngle) angle = m_dAngle;
    label->SetAngle(angle);
    // Shows the advanced number. Without it the next call's UpdateData(TRUE) would read the old
    // one back from the edit, and two labels would get the same number.
    UpdateData(FALSE);
    const OdGePoint3d at(point[0], point[1], point[2]);
    label->SetPosition(at);
    if (measure) MeasureLabelSlab(label, at, angle);
    return label;
}

void CDlgNumberLayout::PlaceSinglePoints() {
    const sds_point origin = {0, 0, 0};
    for (;;) {
        AcSlabtag* label = CreateLabel(origin, m_dAngle, 0);
        NumberJig jig(label);
        if (!jig.start()) break;  // cancelled: the jig deleted the label
        AcSlabtagPtr placed = OpenLayoutLabel(label->objectId(), OdDb::kForWrite);
        if (placed.isNull()) continue;
        // Measured now because the jig settles where the label lies; it was created at the origin.
        MeasureLabelSlab(placed.get(), placed->GetPosition(), m_dAngle);
    }
    // The cancelled label's number is the next one.
    m_nNumber -= m_nIncrease;
    // Starting at 5 with an increase of 1, two placed labels take 5 and 6, the cancelled one 7 and
    // m_nNumber is 8; the subtraction leaves 7 to be written.
    WriteNextNumber(m_nNumber);
}
