#pragma once
// QV_DELETE: erases the selected labels and closes the gaps they leave in
// their series (all labels of the drawing with the same prefix and suffix).
#include "mfc/Arrays.h"
#include "mfc/CString.h"
#include "oddb/OdDbObjectId.h"

struct SNumberEntity {
    int number;        // the label's number (atoi rule) when collected
    OdDbObjectId id;
    int deleted;       // 1 when selected for deletion
};

class CNumberGroup {
public:
    // Collects every label of the drawing in the series prefix/suffix.
    CNumberGroup(const CString& prefix, const CString& suffix);
    ~CNumberGroup();
    CNumberGroup(const CNumberGroup&) = delete;
    CNumberGroup& operator=(const CNumberGroup&) = delete;

    const CString& GetPrefix() const { return m_strPrefix; }
    const CString& GetSuffix() const { return m_strSuffix; }
    void MarkDeleted(const OdDbObjectId& id);
    // Exchange sort by number, ascending.
    void SortByNumber();
    // Erases the marked members and moves each other member down by the
    // number of erased members sorted before it.
    void Renumber();

private:
    CString m_strPrefix;
    CString m_strSuffix;
    CArray<SNumberEntity*, SNumberEntity*> m_members;
};

void QV_DELETE();
