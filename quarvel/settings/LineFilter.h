#pragma once
// The two line filters (kind 0 outline lines, section "OUTLINE"; kind 1
// edge-grinding lines, section "ZIGZAG"): their rows, the host selection
// filter built from the rows, the module-wide filter slots, and the test
// whether a database entity matches a filter row (used inside blocks).
#include <vector>

#include "host/sds.h"
#include "mfc/CString.h"

class OdDbEntity;

enum ELineFilterKind { kOutlineFilter = 0, kGrindFilter = 1 };

// One row: layer, colour display name, linetype (each "不限" for any) and
// the colour index matched (-1 with colour "不限").
struct SLineFilterRow {
    CString layer;
    CString colorText;
    CString linetype;
    int colorIndex = -1;

    // Equal rows: the three texts equal ignoring letter case; the index is not compared.
    bool SameAs(const SLineFilterRow& other) const;
};

// "不限": the field matches anything.
const char* AnyFilterText();

// A filter's rows in insertion order plus its highlight colour. A settings
// page keeps one per kind and shows the rows in its list.
class CLineFilterModel {
public:
    explicit CLineFilterModel(int kind) : m_kind(kind) {}

    int Kind() const { return m_kind; }
    int HighColor() const { return m_highColor; }
    void SetHighColor(int colorIndex) { m_highColor = colorIndex; }

    const std::vector<SLineFilterRow>& Rows() const { return m_rows; }
    // Appends the row and answers 1, or answers 0 when an equal row is there.
    int AddFilterRow(const CString& layer, const CString& colorText, const CString& linetype, int colorIndex);
    // Removes row i (out of range: nothing).
    void RemoveRow(int index);
    void Clear() { m_rows.clear(); }

    // Builds the host selection filter of the rows; the caller releases it
    // with icutRelRb.
    sds_resbuf* BuildLineFilter() const;

    // The file side: the kind's section of the settings file.
    void ReadLineFilterSettings();
    void WriteLineFilterSettings() const;

private:
    int m_kind;
    int m_highColor = 6;
    std::vector<SLineFilterRow> m_rows;
};

// The settings section of a filter kind ("OUTLINE", "ZIGZAG"), null for another kind.
const char* LineFilterSection(int kind);

// The module-wide filter of a kind (0 or 1), null for any other kind or
// before it is built. The module keeps ownership: callers must not release it.
const sds_resbuf* GetLineFilter(int kind);
// Replaces the filter of a kind, releasing the old list; the module takes
// ownership of list. Other kinds: list is released and nothing else happens.
void SetLineFilter(int kind, sds_resbuf* list);
// Builds both module filters from the settings file (module load).
void LoadLineFiltersFromSettings();

// 1 when the entity matches one row clause ("<AND" ... "AND>") of the filter:
// every layer (8) and linetype (6) entry equals the entity's ignoring case,
// every colour (62) entry equals its colour index. Entries outside clauses
// match nothing.
int EntityMatchesLineFilter(const OdDbEntity* entity, const sds_resbuf* filter);
