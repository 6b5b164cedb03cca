/*
 * Turns rows of layer, colour and linetype into selection filter lists and holds one finished list
 * per kind for the module. At load, a temporary model reads a kind's rows from the settings file,
 * builds a result-buffer chain and hands it to the module slot. Editing or saving a model leaves
 * that slot alone until SetLineFilter receives a newly built list. EntityMatchesLineFilter walks
 * the same chain for a single entity, so the clause layout must change in the builder and the
 * matcher together.
 */
#include "quarvel/settings/LineFilter.h"

#include <cstring>
#include <set>

#include "host/icut.h"
#include "oddb/OdDbEntity.h"
#include "quarvel/settings/SettingsFile.h"
#include "sharekit/ImResbuf.h"
#include "win/Codepage.h"

namespace {

// Indexed directly by ELineFilterKind, so the two kinds must stay 0 and 1. The slots own their
// lists.
sds_resbuf* g_filters[2] = {nullptr, nullptr};

const char kEntityTypes[] = "LINE,ARC,CIRCLE,LWPOLYLINE";

bool IsAny(const CString& text) { return text == AnyFilterText(); }

CString RowKey(const char* name, int row)
{
    CString key;
    key.Format("%s_%d", name, row);
    return key;
}

// A new key stored per row has to be added here as well, or StoredRows would not notice a row that
// holds only that key.
const char* const kRowKeys[4] = {"Layer", "Color", "LineType", "ColorIndex"};

// The row number that a key of the section names ("Layer_3" and the others,
// any letter case), or -1 for another key.
long long RowOfKey(const CString& key)
{
    for (const char* name : kRowKeys) {
        // The underscore belongs to the prefix, so "ColorIndex_3" is not taken for a "Color" key
        // with a malformed number.
        const CString prefixText = CString(name) + "_";
        const int prefix = prefixText.GetLength();
        if (key.GetLength() <= prefix || key.Left(prefix).CompareNoCase(prefixText) != 0)
            continue;
        long long row = 0;
        for (int i = prefix; i < key.GetLength(); ++i) {
            const char c = key[i];
            if (c < '0' || c > '9')
                return -1;
            // Digits stop counting once the value reaches 2^40. That prevents overflow on a long
            // digit string and still leaves a number above any int count, which StoredRows then
            // drops.
            if (row < (1LL << 40))
                row = row * 10 + (c - '0');
        }
        return row;
    }
    return -1;
}

// The rows 0 to count - 1 worth reading, in order: those the section holds a
// key of, and the first one it holds none of. Every other row reads as empty
// texts with colour index -1, equal to that first one, so a damaged "Count"
// costs no more than the rows that are stored.
std::vector<int> StoredRows(const char* section, int count)
{
    std::set<int> rows;
    for (const CString& key : ReadSettingKeys(section)) {
        const long long row = RowOfKey(key);
        if (row >= 0 && row < count)
            rows.insert(static_cast<int>(row));
    }
    // With count 5 and keys for rows 0, 1 and 3, this stops at 2 and the result is 0, 1, 2, 3. Row
    // 4 would read the same as row 2 and be refused by AddFilterRow as a duplicate. A count of 0
    // or less gives no rows.
    int missing = 0;
    while (missing < count && rows.count(missing))
        ++missing;
    if (missing < count)
        rows.insert(missing);
    return std::vector<int>(rows.begin(), rows.end());
}

bool IsOperator(const sds_resbuf* rb, const char* op)
{
    // The type is tested first because resval is a union: rstring is a pointer only in text
    // entries.
    return rb->restype == -4 && rb->resval.rstring && std::strcmp(rb->resval.rstring, op) == 0;
}

}  // namespace

const char* AnyFilterText() { return GBK("不限"); }

bool SLineFilterRow::SameAs(const SLineFilterRow& o) const
{
    return layer.CompareNoCase(o.layer) == 0 && colorText.CompareNoCase(o.colorText) == 0 &&
           linetype.CompareNoCase(o.linetype) == 0;
}

int CLineFilterModel::AddFilterRow(const CString& layer, const CString& colorText, const CString& linetype,
                                   int colorIndex)
{
    SLineFilterRow row;
    row.layer = layer;
    row.colorText = colorText;
    row.linetype = linetype;
    row.colorIndex = colorIndex;
    // A row with the same texts but another colour index is refused too, and the index stored
    // first stays in force.
    for (const SLineFilterRow& r : m_rows)
        if (r.SameAs(row))
            return 0;
    m_rows.push_back(row);
    return 1;
}

void CLineFilterModel::RemoveRow(int index)
{
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        m_rows.erase(m_rows.begin() + index);
}

sds_resbuf* CLineFilterModel::BuildLineFilter() const
{
    sds_resbuf* head = icutBuildList(-4, "<OR", 0);
    for (const SLineFilterRow& r : m_rows) {
        // Entries inside a clause must all hold, while the clauses are alternatives. A field set
        // to any adds no entry, so a row with three such fields accepts every entity of the listed
        // types.
        IM_AddRbToTail(head, icutBuildList(-4, "<AND", RTDXF0, kEntityTypes, 0));
        if (!IsAny(r.layer))
            IM_AddRbToTail(head, icutBuildList(8, static_cast<const char*>(r.layer), 0));
        // The display text only decides whether colour is tested; the value compared is the index.
        if (!IsAny(r.colorText))
            IM_AddRbToTail(head, icutBuildList(62, r.colorIndex, 0));
        if (!IsAny(r.linetype))
            IM_AddRbToTail(head, icutBuildList(6, static_cast<const char*>(r.linetype), 0));
        IM_AddRbToTail(head, icutBuildList(-4, "AND>", 0));
    }
    // Block references stand outside the row clauses, so they are selected whatever their layer,
    // colour or linetype. With no rows they are the only thing the filter selects.
    IM_AddRbToTail(head, icutBuildList(RTDXF0, "INSERT", -4, "OR>", 0));
    return head;
}

const char* LineFilterSection(int kind)
{
    if (kind == kOutlineFilter)
        return "OUTLINE";
    if (kind == kGrindFilter)
        return "ZIGZAG";
    return nullptr;
}

void CLineFilterModel::ReadLineFilterSettings()
{
    const char* section = LineFilterSection(m_kind);
    if (!section)
        return;
    m_highColor = ReadSettingInt(section, "HighColor", 6);
    const int count = ReadSettingInt(section, "Count", 0);
    // Rows are added to those already in the model, which is not cleared here. Duplicates in the
    // file collapse into the first one.
    for (int i : StoredRows(section, count)) {
        const CString layer = ReadSettingText(section, RowKey("Layer", i), "");
        const CString color = ReadSettingText(section, RowKey("Color", i), "");
        const CString linetype = ReadSettingText(section, RowKey("LineType", i), "");
        const int index = ReadSettingInt(section, RowKey("ColorIndex", i), -1);
        AddFilterRow(layer, color, linetype, index);
    }
}

void CLineFilterModel::WriteLineFilterSettings() const
{
    const char* section = LineFilterSection(m_kind);
    if (!section)
        return;
    WriteSettingInt(section, "HighColor", m_highColor);
    // The old count must be read before it is overwritten, since it bounds the rows to remove.
    // Saving two rows over five then leaves no "Layer_4" behind.
    const int oldCount = ReadSettingInt(section, "Count", 0);
    for (int i : StoredRows(section, oldCount)) {
        RemoveSetting(section, RowKey("Layer", i));
        RemoveSetting(section, RowKey("Color", i));
        RemoveSetting(section, RowKey("LineType", i));
        RemoveSetting(section, RowKey("ColorIndex", i));
    }
    WriteSettingInt(section, "Count", static_cast<int>(m_rows.size()));
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const SLineFilterRow& r = m_rows[static_cast<std::size_t>(i)];
        WriteSettingText(section, RowKey("Layer", i), r.layer);
        WriteSettingText(section, RowKey("Color", i), r.colorText);
        WriteSettingText(section, RowKey("LineType", i), r.linetype);
        WriteSettingInt(section, RowKey("ColorIndex", i), r.colorIndex);
    }
}

const sds_resbuf* GetLineFilter(int kind)
{
    if (kind == kOutlineFilter || kind == kGrindFilter)
        return g_filters[kind];
    return nullptr;
}

void SetLineFilter(int kind, sds_resbuf* list)
{
    if (kind != kOutlineFilter && kind != kGrindFilter) {
        icutRelRb(list);
        return;
    }
    // Passing the list already held must not release it, or the slot would point to freed memory.
    if (g_filters[kind] && g_filters[kind] != list)
        icutRelRb(g_filters[kind]);
    g_filters[kind] = list;
}

void LoadLineFiltersFromSettings()
{
    for (int kind : {kOutlineFilter, kGrindFilter}) {
        CLineFilterModel model(kind);
        model.ReadLineFilterSettings();
        SetLineFilter(kind, model.BuildLineFilter());
    }
}

int EntityMatchesLineFilter(const OdDbEntity* entity, const sds_resbuf* filter)
{
    if (!entity)
        return 0;
    // Entity names are converted to GBK because the filter holds narrow texts.
    const CString layer(WideToGbk(entity->layer().str()));
    const CString linetype(WideToGbk(entity->linetype().str()));
    const int color = entity->colorIndex();
    bool inClause = false;
    bool matches = false;
    for (const sds_resbuf* rb = filter; rb; rb = rb->rbnext) {
        if (IsOperator(rb, "<AND")) {
            inClause = true;
            // A clause starts as matching and its entries can only turn that false, so one without
            // layer, colour or linetype entries matches any entity.
            matches = true;
            continue;
        }
        if (IsOperator(rb, "AND>")) {
            if (inClause && matches)
                return 1;
            inClause = false;
            continue;
        }
        // Skips "<OR", the INSERT entry and "OR>", which belong to no row.
        if (!inClause)
            continue;
        // The clause's entity-type entry has no branch here, so the type plays no part in the
        // answer; callers that care must check it themselves.
        if (rb->restype == 8)
            matches = matches && rb->resval.rstring && layer.CompareNoCase(rb->resval.rstring) == 0;
        else if (rb->restype == 62)
            matches = matches && rb->resval.rint == color;
        else if (rb->restype == 6)
            matches = matches && rb->resval.rstring && linetype.CompareNoCase(rb->resval.rstring) == 0;
    }
    return 0;
}
