/*
 * Erases the chosen labels and renumbers what stays, one series at a time. The command sorts the
 * picked ids into groups by prefix and suffix; a group's constructor gathers its whole series from
 * the drawing, so marking an id only flags a member already held. All marks must be set before a
 * group is sorted and renumbered, since a label's shift depends on the deletions sorted before it.
 */
#include "quarvel/layout/NumberDelete.h"

#include <cstdlib>

#include "host/icad.h"
#include "oddb/OdError.h"
#include "sharekit/ImDatabase.h"
#include "sharekit/ImString.h"
#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

namespace {

// Every slab label of the drawing, or of the user's selection (mode null).
bool SelectLabels(const char* mode, OdDbObjectIdArray& ids) {
    sds_resbuf* filter = icutBuildList(RTDXF0, SLABTAG_DXF_NAME, 0);
    sds_name ss = {0, 0};
    const int status = icedSSGet(mode, nullptr, nullptr, filter, ss);
    icutRelRb(filter);
    if (status != RTNORM) return false;
    IM_GetObjectIdArrayFromSelectSet(ss, ids);
    icedSSFree(ss);
    return true;
}

// A failed open becomes a null pointer, so one label that cannot be opened is skipped and the rest
// are still handled.
AcSlabtagPtr OpenLabel(const OdDbObjectId& id, OdDb::OpenMode mode) {
    try {
        return AcSlabtag::cast(id.openObject(mode));
    } catch (const OdError&) {
        return AcSlabtagPtr();
    }
}

}  // namespace

CNumberGroup::CNumberGroup(const CString& prefix, const CString& suffix)
    : m_strPrefix(prefix), m_strSuffix(suffix) {
    OdDbObjectIdArray ids;
    if (!SelectLabels("X", ids)) return;
    for (unsigned i = 0; i < ids.size(); ++i) {
        AcSlabtagPtr label = OpenLabel(ids[i], OdDb::kForRead);
        if (label.isNull()) continue;
        // atoi reads "007" as 7 and text that does not start with a number as 0. The group owns
        // these entries and frees them in its destructor.
        if (label->GetPrefix() == m_strPrefix && label->GetSuffix() == m_strSuffix)
            m_members.Add(new SNumberEntity{std::atoi(label->GetNumber()), ids[i], 0});
    }
}

CNumberGroup::~CNumberGroup() {
    for (INT_PTR i = 0; i < m_members.GetSize(); ++i) delete m_members[i];
}

void CNumberGroup::MarkDeleted(const OdDbObjectId& id) {
    for (INT_PTR i = 0; i < m_members.GetSize(); ++i)
        if (m_members[i]->id == id) m_members[i]->deleted = 1;
}

void CNumberGroup::SortByNumber() {
    const INT_PTR n = m_members.GetSize();
    for (INT_PTR i = 0; i + 1 < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (m_members[i]->number > m_members[j]->number) {
                SNumberEntity* t = m_members[i];
                m_members[i] = m_members[j];
                m_members[j] = t;
            }
}

// Relies on SortByNumber having run, because removed counts the deletions met so far. In a series
// 1 to 5 with 2 and 4 marked, 1 stays, 3 becomes 2 and 5 becomes 3.
void CNumberGroup::Renumber() {
    int removed = 0;
    for (INT_PTR i = 0; i < m_members.GetSize(); ++i) {
        AcSlabtagPtr label = OpenLabel(m_members[i]->id, OdDb::kForWrite);
        if (label.isNull()) continue;  // locked layer: neither erased nor counted
        if (m_members[i]->deleted) {
            ++removed;
            label->erase(true);
        } else if (removed > 0) {
            // Below every deletion a label keeps its own text ("007", "x").
            label->SetNumber(IM_IntToString(std::atoi(label->GetNumber()) - removed));
        }
    }
}

void QV_DELETE() {
    icutPrintf(GBK("\n请选择需要删除的编号"));
    OdDbObjectIdArray ids;
    if (!SelectLabels(nullptr, ids) || ids.isEmpty()) return;

    CArray<CNumberGroup*, CNumberGroup*> groups;
    for (unsigned i = 0; i < ids.size(); ++i) {
        CString prefix, suffix;
        {
            // The inner block closes the label again at its end; left open for reading, it could
            // not be opened for writing in Renumber.
            AcSlabtagPtr label = OpenLabel(ids[i], OdDb::kForRead);
            if (label.isNull()) continue;
            prefix = label->GetPrefix();
            suffix = label->GetSuffix();
        }
        CNumberGroup* group = nullptr;
        for (INT_PTR g = 0; g < groups.GetSize() && !group; ++g)
            if (groups[g]->GetPrefix() == prefix && groups[g]->GetSuffix() == suffix) group = groups[g];
        // Building a group scans the whole drawing, so it happens once per series and later ids
        // reuse it.
        if (!group) {
            group = new CNumberGroup(prefix, suffix);
            groups.Add(group);
        }
        group->MarkDeleted(ids[i]);
    }
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        groups[g]->SortByNumber();
        groups[g]->Renumber();
    }
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) delete groups[g];
}
