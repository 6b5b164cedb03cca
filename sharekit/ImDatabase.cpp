/*
 * Offers short calls into the working database, the host's selection sets and system variables,
 * and the file system. The functions that open symbol tables turn a missing database, an object
 * that does not open or an OdError into a null or 0 result, and close a table as soon as they have
 * what they need from it. The settings file and template folder are both derived from
 * IM_GetSysPath. ImSetSysVar keeps a variable's old value: its constructors read and check it
 * through Begin, write the new one through Apply, and Restore puts the old one back at most once.
 */
#include "sharekit/ImDatabase.h"

#include <cstdlib>
#include <cstring>

#include "host/AdsName.h"
#include "host/icdb.h"
#include "host/iced.h"
#include "host/icut.h"
#include "mfc/Controls.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbDimStyleTable.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLinetypeTable.h"
#include "oddb/OdDbTextStyleTable.h"
#include "oddb/OdError.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "win/FileFind.h"
#include "win/Module.h"

namespace {

OdDbDatabase* WorkingDatabase() {
    return oddbHostApplicationServices() ? oddbHostApplicationServices()->workingDatabase() : nullptr;
}

OdString Wide(const CString& s) { return OdString::fromGbk(s.str()); }

// An unknown type gives the null identifier, which the combo box filler answers with 0.
OdDbObjectId TableIdOf(OdDbDatabase* db, int type) {
    switch (type) {
    case SYMBOL_LAYER: return db->getLayerTableId();
    case SYMBOL_TEXTSTYLE: return db->getTextStyleTableId();
    case SYMBOL_DIMSTYLE: return db->getDimStyleTableId();
    case SYMBOL_LINETYPE: return db->getLinetypeTableId();
    default: return OdDbObjectId::kNull;
    }
}

// These tests are handed to Begin, so that a system variable is changed just by a constructor
// whose value kind it holds.
bool IsShort(int kind) { return kind == RTSHORT; }
bool IsReal(int kind) { return kind == RTREAL; }
bool IsPoint(int kind) { return kind == RTPOINT || kind == RT3DPOINT; }
bool IsString(int kind) { return kind == RTSTR; }

}  // namespace

OdDbBlockTableRecordPtr IM_GetModalSpace(OdDbDatabase* db, OdDb::OpenMode mode) {
    if (!db) return OdDbBlockTableRecordPtr();
    try {
        OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForRead));
        if (table.isNull()) return OdDbBlockTableRecordPtr();
        const OdDbObjectId modelSpace = table->getAt(L"*Model_Space");
        // The identifier outlives the table, so the table can be closed before model space is
        // opened in the caller's mode.
        table.release();
        return OdDbBlockTableRecord::cast(modelSpace.openObject(mode));
    } catch (const OdError&) {
        return OdDbBlockTableRecordPtr();
    }
}

OdDbBlockTableRecordPtr IM_GetModalSpace(OdDb::OpenMode mode) { return IM_GetModalSpace(WorkingDatabase(), mode); }

int IM_AppendAcDbEntity(OdDbEntity* entity) {
    if (!entity) return 0;
    OdDbBlockTableRecordPtr modelSpace = IM_GetModalSpace(OdDb::kForWrite);
    if (modelSpace.isNull()) return 0;
    try {
        // A null identifier means the entity was not appended. This function does not delete the
        // entity in that case, so it is still the caller's to dispose of.
        return modelSpace->appendOdDbEntity(entity).isNull() ? 0 : 1;
    } catch (const OdError&) {
        return 0;
    }
}

int IM_ssDeleteEntity(sds_name ss) {
    if (!ss) return 0;
    // A zeroed name is an empty set: there is nothing to delete, and that counts as success.
    if (ss[0] == 0 && ss[1] == 0) return 1;
    bool failed = false;
    sds_name entity;
    for (long i = 0; icedSSName(ss, i, entity) == RTNORM; ++i) {
        // The host's deletion of an erased entity brings it back: one that is
        // erased already is left so.
        OdDbObjectId id;
        if (oddbGetObjectId(id, entity) == eOk && id.isErased()) continue;
        // A refused deletion is remembered but does not stop the walk, so the remaining entities
        // still go.
        if (icdbEntDel(entity) != RTNORM) failed = true;
    }
    icedSSFree(ss);
    // The freed name is zeroed even after a failed deletion, so a second call with it returns at
    // the top instead of using a released set.
    ss[0] = ss[1] = 0;
    return failed ? 0 : 1;
}

int IM_ssDeleteEntity(const OdDbObjectIdArray& ids) {
    for (unsigned i = 0; i < ids.size(); ++i) {
        // The try block stands inside the loop so that one identifier that throws does not keep
        // the later ones from being erased.
        try {
            OdDbObjectPtr object = ids[i].openObject(OdDb::kForWrite);
            if (!object.isNull()) object->erase();
        } catch (const OdError&) {
            // An identifier that does not open is skipped.
        }
    }
    return 1;
}

int IM_GetObjectIdArrayFromSelectSet(const std::int32_t* ss, OdDbObjectIdArray& ids) {
    if (!ss) return -1;
    if (ss[0] == 0 && ss[1] == 0) return 0;
    sds_name entity;
    for (long i = 0; icedSSName(ss, i, entity) == RTNORM; ++i) {
        OdDbObjectId id;
        oddbGetObjectId(id, entity);
        if (!id.isNull()) ids.append(id);
    }
    // Entries that ids held before the call are counted too: 2 old ones and a set of 3 give 5. The
    // set is not freed here.
    return static_cast<int>(ids.size());
}

OdDbObjectId IM_GetTextStyleId(const CString& name) {
    OdDbDatabase* db = WorkingDatabase();
    if (!db || name.IsEmpty()) return OdDbObjectId::kNull;
    try {
        OdDbSymbolTablePtr table = OdDbSymbolTable::cast(db->getTextStyleTableId().openObject(OdDb::kForRead));
        if (table.isNull()) return OdDbObjectId::kNull;
        OdDbSymbolTableRecordPtr record = table->getAt(Wide(name), OdDb::kForRead);
        // The record stays open on its own, so the table is closed before its identifier is read.
        table.release();
        return record.isNull() ? OdDbObjectId::kNull : record->objectId();
    } catch (const OdError&) {
        return OdDbObjectId::kNull;
    }
}

double IM_GetGiTextLength(const CString& text, const OdGiTextStyle& style) {
    if (text.IsEmpty()) return 0.0;
    OdGePoint3d minPoint, maxPoint;
    style.textExtentsBox(Wide(text), -1, true, minPoint, maxPoint);
    // The width of the extents box: corners at x 0.5 and 12.5 give 12.
    return maxPoint.x - minPoint.x;
}

int IM_InitComboFromSymbolTable(CComboBox* combo, const CString& name, int type) {
    // The combo box needs its window before it can take strings.
    if (!combo || !combo->GetSafeHwnd()) return 0;
    combo->SetWindowText("");
    OdDbDatabase* db = WorkingDatabase();
    if (!db) return 0;
    const OdDbObjectId tableId = TableIdOf(db, type);
    if (tableId.isNull()) return 0;
    try {
        OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject(OdDb::kForRead));
        if (table.isNull()) return 0;
        OdDbSymbolTableIteratorPtr it = table->newIterator();
        table.release();
        for (; !it->done(); it->step()) {
            OdDbSymbolTableRecordPtr record = it->getRecord(OdDb::kForRead);
            if (record.isNull()) continue;
            const CString recordName(record->getName().toGbk());
            record.release();
            combo->AddString(recordName);
        }
    } catch (const OdError&) {
        // Names added before the exception stay in the list, and no entry is selected.
        return 0;
    }
    if (IM_SelectComboEntry(*combo, name) != CB_ERR) return 1;
    // The fallback takes the first entry beginning with "standard", then the first of the list; an
    // empty list is left without a selection.
    if (combo->SelectString(-1, "standard") == CB_ERR && combo->GetCount() > 0) combo->SetCurSel(0);
    return 0;
}

// The exact search has to come first, because SelectString matches by prefix and takes the first
// hit.
int IM_SelectComboEntry(CComboBox& combo, const CString& name) {
    const int exact = combo.FindStringExact(-1, name);
    if (exact == CB_ERR) return combo.SelectString(-1, name);
    combo.SetCurSel(exact);
    return exact;
}

CString IM_GetSysPath() {
    // An empty QUARVEL_SYSDIR counts as not set.
    if (const char* dir = std::getenv("QUARVEL_SYSDIR"); dir && *dir) {
        CString path(dir);
        if (path.GetAt(path.GetLength() - 1) != '/') path += '/';
        return path;
    }
    // The address of this very function identifies the library it was loaded from, whatever
    // program is running. A path such as "/opt/app/libsharekit.so" is cut to "/opt/app/".
    const CString file(GetModuleFileNameOfAddress(reinterpret_cast<const void*>(&IM_GetSysPath)));
    const int slash = file.ReverseFind('/');
    return slash < 0 ? CString("/") : file.Left(slash + 1);
}

CString IM_GetIniFileName() { return IM_GetSysPath() + "Config.ini"; }
CString IM_GetTableFilePath() { return IM_GetSysPath() + "QuarvelTables/"; }

int IM_IsFileExist(const CString& path) {
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile(path, &data);
    if (search == INVALID_HANDLE_VALUE) return 0;
    // A search handle exists only after a hit, so the failing return above has nothing to close.
    FindClose(search);
    return 1;
}

ImSetSysVar::ImSetSysVar(const char* name, int value, int restore) {
    // When Begin refuses, the variable is left alone, IsValid answers false and Restore does
    // nothing.
    if (!Begin(name, IsShort, restore)) return;
    sds_resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    Apply(rb);
}

ImSetSysVar::ImSetSysVar(const char* name, double value, int restore) {
    if (!Begin(name, IsReal, restore)) return;
    sds_resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    Apply(rb);
}

ImSetSysVar::ImSetSysVar(const char* name, const double* point, int restore) {
    if (!point || !Begin(name, IsPoint, restore)) return;
    sds_resbuf rb{};
    // The old value's own point kind is sent back, since a variable may hold a 2D or a 3D point.
    // Three coordinates are read from point in both cases.
    rb.restype = m_old.restype;
    for (int i = 0; i < 3; ++i) rb.resval.rpoint[i] = point[i];
    Apply(rb);
}

ImSetSysVar::ImSetSysVar(const char* name, const char* value, int restore) {
    if (!value || !Begin(name, IsString, restore)) return;
    // Set once Begin has accepted a string, so the destructor knows that m_old holds one to free.
    m_ownsString = true;
    sds_resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = icutNewString(value);
    Apply(rb);
    // The string made for the call is released here; the old value's string stays until
    // destruction.
    icutDelString(rb.resval.rstring);
}

// Reads the old value into m_old and accepts it only if its kind matches. A string of the wrong
// kind is freed at once and m_old is zeroed, so that nothing is left to restore or release.
bool ImSetSysVar::Begin(const char* name, bool (*kindMatches)(int), int restore) {
    if (!name || icedGetVar(name, &m_old) != RTNORM || !kindMatches(m_old.restype)) {
        if (m_old.restype == RTSTR) icutDelString(m_old.resval.rstring);
        m_old = sds_resbuf{};
        return false;
    }
    m_name = name;
    m_valid = true;
    m_restore = restore != 0;
    return true;
}

// The host's answer is not kept: IsValid tells that the old value was read, not that the new one
// was accepted.
void ImSetSysVar::Apply(const sds_resbuf& value) { icedSetVar(m_name, &value); }

int ImSetSysVar::Restore() {
    if (!m_valid || m_restored) return 0;
    // Marked before the write, so the destructor does not put the value back again after an
    // explicit Restore, which would undo later changes to the variable.
    m_restored = true;
    icedSetVar(m_name, &m_old);
    return 1;
}

ImSetSysVar::~ImSetSysVar() {
    // Restoring precedes the release because it passes the old string to the host. Without the
    // restore flag the new value stays, but the string is freed all the same.
    if (m_restore) Restore();
    if (m_ownsString) icutDelString(m_old.resval.rstring);
}
