#pragma once
// The bill of slabs: one row per distinct slab (same prefix and size) with
// the running codes of its labels and the sums of its areas and grinding
// values; the column vocabulary that puts values into grid and table columns.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mfc/Arrays.h"
#include "mfc/CString.h"
#include "oddb/OdDbObjectId.h"

class AcSlabtag;

class CSummaryData {
public:
    explicit CSummaryData(AcSlabtag* label);

    // Same prefix (case counts) and planer width and height within 0.00001.
    bool IsSameSlab(AcSlabtag* label) const;
    void AddLabel(AcSlabtag* label);

    CString GetProductName() const { return m_strProductName; }
    // Codes in ascending order, runs of three or more as "a~b", joined by "/".
    CString GetCodesText() const;
    double GetLength() const;
    double GetHeight() const;
    int GetCount() const { return static_cast<int>(m_arrCodes.GetSize()); }
    double GetUpLength() const;
    double GetDownLength() const;
    double GetLeftLength() const;
    double GetRightLength() const;
    double GetScaledArea() const;

private:
    CString m_strProductName;
    CStringArray m_arrCodes;
    double m_dWidth;
    double m_dHeight;
    double m_dAreaSum;
    double m_dUpSum;
    double m_dDownSum;
    double m_dLeftSum;
    double m_dRightSum;
};

class CSummaryDataList {
public:
    explicit CSummaryDataList(const OdDbObjectIdArray* ids);
    ~CSummaryDataList();
    CSummaryDataList(const CSummaryDataList&) = delete;
    CSummaryDataList& operator=(const CSummaryDataList&) = delete;

    void Build();
    void AddLabel(AcSlabtag* label);
    int GetSize() const { return static_cast<int>(m_arrRows.GetSize()); }
    CSummaryData* GetAt(int i) const;
    int GetTotalCount() const;
    double GetTotalArea() const;
    double GetTotalUp() const;
    double GetTotalDown() const;
    double GetTotalLeft() const;
    double GetTotalRight() const;

private:
    // Rows by prefix and size cell, so a label finds its row without a
    // walk over every row before it.
    using Cell = std::pair<std::int64_t, std::int64_t>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const {
            return static_cast<std::size_t>(c.first * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(c.second));
        }
    };
    using Cells = std::unordered_map<Cell, std::vector<int>, CellHash>;
    int FindRow(AcSlabtag* label) const;

    CArray<CSummaryData*, CSummaryData*> m_arrRows;
    std::unordered_map<std::string, Cells> m_cells;
    const OdDbObjectIdArray* m_pIds;
};

// Grid column width in pixels for a column name (any case).
int GetColumnWidthFor(const CString& name);
// The text a column shows for body row i of row data r, or for the total row.
CString GetBodyColumnText(const CString& name, int i, const CSummaryData& r);
CString GetTotalColumnText(const CString& name, const CSummaryDataList& list);
// Whether a column holds numbers (sizes, counts, lengths, the row number).
bool IsNumericSummaryColumn(const CString& name);
