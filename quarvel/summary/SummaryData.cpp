/*
 * Turns slab labels into the rows of a cutting list, and those rows into column texts.
 * CSummaryDataList opens each identifier it was given, looks for a row of the same prefix and size
 * and either adds the label to it or starts a new row, so rows stand in the order their first
 * labels came. A row keeps raw sums and sorted codes; the effective scale is applied when a value
 * is read, not when it is stored. The functions at the end match column names in any case and take
 * their texts from those getters.
 */
#include "quarvel/summary/SummaryData.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "oddb/OdError.h"
#include "quarvel/settings/Environment.h"
#include "sharekit/ImString.h"
#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

namespace {

const double kSameSizeTolerance = 0.00001;

// What atoi gives for the code (leading digits, 0 without them), without
// atoi's undefined result for codes beyond the range of int.
int CodeValue(const CString& code) { return static_cast<int>(std::strtol(code, nullptr, 10)); }

// b follows a in a run; the largest code has no successor.
bool Follows(const CString& a, const CString& b)
{
    // Widened before the addition, because the largest int plus one would overflow.
    return static_cast<long long>(CodeValue(b)) == static_cast<long long>(CodeValue(a)) + 1;
}

CString Decimal(double value) { return IM_DoubleToString(value, 4, 0); }

}  // namespace

// The label must not be null, since the initializers read it before AddLabel can check it. Prefix
// and size are fixed by this first label, so a row's size does not drift as labels of slightly
// different size join.
CSummaryData::CSummaryData(AcSlabtag* label)
    : m_strProductName(label->GetPrefix()),
      m_dWidth(label->GetPlanerWidth()),
      m_dHeight(label->GetPlanerHeight()),
      m_dAreaSum(0),
      m_dUpSum(0),
      m_dDownSum(0),
      m_dLeftSum(0),
      m_dRightSum(0) {
    AddLabel(label);
}

bool CSummaryData::IsSameSlab(AcSlabtag* label) const {
    return label->GetPrefix() == m_strProductName &&
           std::fabs(label->GetPlanerHeight() - m_dHeight) <= kSameSizeTolerance &&
           std::fabs(label->GetPlanerWidth() - m_dWidth) <= kSameSizeTolerance;
}

void CSummaryData::AddLabel(AcSlabtag* label) {
    if (!label) return;
    const CString code = label->GetNumber();
    const int value = CodeValue(code);
    // The new code goes behind all codes of equal or smaller value, so equal codes keep their
    // order of arrival: with 1, 3, 5 held, another 3 goes in at index 2.
    INT_PTR at = 0;
    while (at < m_arrCodes.GetSize() && CodeValue(m_arrCodes[at]) <= value) ++at;
    m_arrCodes.InsertAt(at, code);
    m_dAreaSum += label->GetArea();
    m_dUpSum += label->GetZzUp();
    m_dDownSum += label->GetZzDown();
    m_dLeftSum += label->GetZzLeft();
    m_dRightSum += label->GetZzRight();
}

CString CSummaryData::GetCodesText() const {
    CString text;
    const INT_PTR n = m_arrCodes.GetSize();
    INT_PTR i = 0;
    // Each pass takes the run from i up to, but not including, j. A run of one or two writes only
    // its first code and moves on by one, so 1, 2, 3, 5, 6 gives "1~3/5/6". A repeated code ends a
    // run: 1, 2, 2, 3 gives "1/2/2/3".
    while (i < n) {
        INT_PTR j = i + 1;
        while (j < n && Follows(m_arrCodes[j - 1], m_arrCodes[j])) ++j;
        if (j - i < 3) {
            text += m_arrCodes[i] + "/";
            ++i;
        } else {
            text += m_arrCodes[i] + "~" + m_arrCodes[j - 1] + "/";
            i = j;
        }
    }
    text.TrimRight('/');
    return text;
}

double CSummaryData::GetLength() const { return GetEffectiveScale() * m_dWidth; }
double CSummaryData::GetHeight() const { return GetEffectiveScale() * m_dHeight; }
// The four edge sums are scaled once and divided by 1000: at scale 2 a sum of 3500 gives 7.
double CSummaryData::GetUpLength() const { return GetEffectiveScale() * m_dUpSum / 1000; }
double CSummaryData::GetDownLength() const { return GetEffectiveScale() * m_dDownSum / 1000; }
double CSummaryData::GetLeftLength() const { return GetEffectiveScale() * m_dLeftSum / 1000; }
double CSummaryData::GetRightLength() const { return GetEffectiveScale() * m_dRightSum / 1000; }
double CSummaryData::GetScaledArea() const {
    // An area takes the scale twice, once for each direction: at scale 2 a sum of 100 gives 400.
    const double s = GetEffectiveScale();
    return s * (s * m_dAreaSum);
}

CSummaryDataList::CSummaryDataList(const OdDbObjectIdArray* ids) : m_pIds(ids) { Build(); }

// The list owns its rows, so pointers from GetAt end with it.
CSummaryDataList::~CSummaryDataList() {
    while (m_arrRows.GetSize() > 0) {
        delete m_arrRows[0];
        m_arrRows.RemoveAt(0);
    }
}

// The constructor already runs this. It does not empty the rows first, so a second call would
// count the same labels again.
void CSummaryDataList::Build() {
    if (!m_pIds) return;
    for (unsigned i = 0; i < m_pIds->size(); ++i) {
        // The try stands inside the loop so that one identifier that fails does not cost the ones
        // after it.
        try {
            AcSlabtagPtr label = AcSlabtag::cast((*m_pIds)[i].openObject(OdDb::kForRead));
            if (!label.isNull()) AddLabel(label.get());
        } catch (const OdError&) {
            // Not a label, or it does not open: skipped.
        }
    }
}

namespace {

// The cell of the size grid (two tolerances wide) a size falls in. Sizes too
// large for the grid are their own cell: there the tolerance is below the
// spacing of doubles, so only equal sizes match.
std::int64_t SizeCell(double size) {
    // Cells are 0.00002 wide, so sizes at most 0.00001 apart are at most one cell apart; 0.00005
    // falls in cell 2. The bound below keeps the conversion, and the step of one in FindRow,
    // within 64 bits.
    const double q = std::floor(size / (2 * kSameSizeTolerance));
    if (std::fabs(q) < 4e18) return static_cast<std::int64_t>(q);
    std::int64_t bits = 0;
    std::memcpy(&bits, &size, sizeof bits);
    return bits;
}

}  // namespace

// The first row (in row order) of the same slab, as a walk over the rows
// would find it; only the cells within the tolerance are looked at.
int CSummaryDataList::FindRow(AcSlabtag* label) const {
    // The cells only narrow the search. Neighbouring cells can hold sizes almost 0.00004 apart, so
    // IsSameSlab still decides.
    auto series = m_cells.find(label->GetPrefix().GetString());
    if (series == m_cells.end()) return -1;
    const std::int64_t w = SizeCell(label->GetPlanerWidth()), h = SizeCell(label->GetPlanerHeight());
    int found = -1;
    // Sizes within the tolerance lie in the same or a neighbouring cell.
    for (std::int64_t dw = -1; dw <= 1; ++dw)
        for (std::int64_t dh = -1; dh <= 1; ++dh) {
            auto cell = series->second.find(Cell(w + dw, h + dh));
            if (cell == series->second.end()) continue;
            // A label can match two rows: 600.000008 is within the tolerance of both 600 and
            // 600.000015. The lowest index wins, whatever order the cells are visited in.
            for (int row : cell->second)
                if ((found < 0 || row < found) && m_arrRows[row]->IsSameSlab(label)) found = row;
        }
    return found;
}

void CSummaryDataList::AddLabel(AcSlabtag* label) {
    if (!label) return;
    const int row = FindRow(label);
    if (row >= 0) {
        m_arrRows[row]->AddLabel(label);
        return;
    }
    // The row is filed under the cell of its first label alone; FindRow makes up for that by
    // searching the neighbours. The stored indexes stay good because rows are only appended until
    // the destructor.
    const int index = static_cast<int>(m_arrRows.Add(new CSummaryData(label)));
    m_cells[label->GetPrefix().GetString()][Cell(SizeCell(label->GetPlanerWidth()),
                                                  SizeCell(label->GetPlanerHeight()))]
        .push_back(index);
}

CSummaryData* CSummaryDataList::GetAt(int i) const {
    return i >= 0 && i < GetSize() ? m_arrRows[i] : nullptr;
}

int CSummaryDataList::GetTotalCount() const {
    int n = 0;
    for (int i = 0; i < GetSize(); ++i) n += m_arrRows[i]->GetCount();
    return n;
}

double CSummaryDataList::GetTotalArea() const {
    double a = 0;
    for (int i = 0; i < GetSize(); ++i) a += m_arrRows[i]->GetScaledArea();
    // GetScaledArea leaves the division to this place: a sum of 2500000 gives 2.5.
    return a / 1000000;
}

double CSummaryDataList::GetTotalUp() const {
    double v = 0;
    for (int i = 0; i < GetSize(); ++i) v += m_arrRows[i]->GetUpLength();
    return v;
}
double CSummaryDataList::GetTotalDown() const {
    double v = 0;
    for (int i = 0; i < GetSize(); ++i) v += m_arrRows[i]->GetDownLength();
    return v;
}
double CSummaryDataList::GetTotalLeft() const {
    double v = 0;
    for (int i = 0; i < GetSize(); ++i) v += m_arrRows[i]->GetLeftLength();
    return v;
}
double CSummaryDataList::GetTotalRight() const {
    double v = 0;
    for (int i = 0; i < GetSize(); ++i) v += m_arrRows[i]->GetRightLength();
    return v;
}

int GetColumnWidthFor(const CString& name) {
    const struct { const char* name; int width; } widths[] = {
        {GBK("序号"), 40},   {GBK("产品名称"), 80}, {GBK("板材编号"), 80}, {GBK("长(MM)"), 60},
        {GBK("高(MM)"), 60}, {GBK("数量(块)"), 60}, {"L1", 40},           {"L2", 40},
        {"H1", 40},          {"H2", 40},           {GBK("面积"), 60},     {GBK("块数"), 60},
    };
    for (const auto& w : widths)
        if (name.CompareNoCase(w.name) == 0) return w.width;
    // A template may carry tags that are not listed; their columns still get a width.
    return 60;
}

CString GetBodyColumnText(const CString& name, int i, const CSummaryData& r) {
    if (name.CompareNoCase(GBK("序号")) == 0) return IM_IntToString(i + 1);
    if (name.CompareNoCase(GBK("产品名称")) == 0) return r.GetProductName();
    if (name.CompareNoCase(GBK("板材编号")) == 0) return r.GetCodesText();
    if (name.CompareNoCase(GBK("长(MM)")) == 0) return Decimal(r.GetLength());
    if (name.CompareNoCase(GBK("高(MM)")) == 0) return Decimal(r.GetHeight());
    if (name.CompareNoCase(GBK("数量(块)")) == 0) return IM_IntToString(r.GetCount());
    if (name.CompareNoCase("L1") == 0) return Decimal(r.GetUpLength());
    if (name.CompareNoCase("L2") == 0) return Decimal(r.GetDownLength());
    if (name.CompareNoCase("H1") == 0) return Decimal(r.GetLeftLength());
    if (name.CompareNoCase("H2") == 0) return Decimal(r.GetRightLength());
    // An unknown name gives an empty text, so its column stays in the table, blank.
    return CString();
}

// The area and the block count are known only here; the body has its own name for the count of a
// row.
CString GetTotalColumnText(const CString& name, const CSummaryDataList& list) {
    if (name.CompareNoCase("L1") == 0) return Decimal(list.GetTotalUp());
    if (name.CompareNoCase("L2") == 0) return Decimal(list.GetTotalDown());
    if (name.CompareNoCase("H1") == 0) return Decimal(list.GetTotalLeft());
    if (name.CompareNoCase("H2") == 0) return Decimal(list.GetTotalRight());
    if (name.CompareNoCase(GBK("面积")) == 0) return Decimal(list.GetTotalArea());
    if (name.CompareNoCase(GBK("块数")) == 0) return IM_IntToString(list.GetTotalCount());
    return CString();
}

bool IsNumericSummaryColumn(const CString& name) {
    // Holds names of both body and total columns, so one test serves either. Product name and
    // codes are left out because they are text: "1~3" is not a number.
    const char* const numeric[] = {GBK("序号"),   GBK("长(MM)"), GBK("高(MM)"), GBK("数量(块)"), "L1", "L2",
                                   "H1",          "H2",          GBK("面积"),    GBK("块数")};
    for (const char* n : numeric)
        if (name.CompareNoCase(n) == 0) return true;
    return false;
}
