#pragma once
// Recurring ways into the drawing database and the file system: model space,
// appending and erasing entities, selection sets as identifier lists, text
// styles and text lengths, symbol-table combo boxes, scoped system variables,
// and the settings file and template folder beside libsharekit.so.
#include "host/sds.h"
#include "mfc/CString.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbObjectId.h"

class CComboBox;
class OdGiTextStyle;

enum SYMBOL_TABLE_TYPE { SYMBOL_LAYER = 0, SYMBOL_TEXTSTYLE = 1, SYMBOL_DIMSTYLE = 2, SYMBOL_LINETYPE = 3 };

// Model space of db (or of the working database) opened in mode, or null.
OdDbBlockTableRecordPtr IM_GetModalSpace(OdDbDatabase* db, OdDb::OpenMode mode);
OdDbBlockTableRecordPtr IM_GetModalSpace(OdDb::OpenMode mode);
// Appends entity to the working database's model space; 1 on success. The
// entity stays open for the caller to close.
int IM_AppendAcDbEntity(OdDbEntity* entity);
// Deletes every entity of the set, frees it and zeroes its name; 1 unless a deletion failed.
int IM_ssDeleteEntity(sds_name ss);
// Erases every identifier that opens for write; always 1.
int IM_ssDeleteEntity(const OdDbObjectIdArray& ids);
// Appends the set's entities to ids; answers the list's length, 0 for an
// empty name, -1 for a null one.
int IM_GetObjectIdArrayFromSelectSet(const std::int32_t* ss, OdDbObjectIdArray& ids);
OdDbObjectId IM_GetTextStyleId(const CString& name);
// Length of text along its baseline in style (raw, whole string), in drawing units.
double IM_GetGiTextLength(const CString& text, const OdGiTextStyle& style);
// Fills an empty combo box with the names of a symbol table and selects the
// entry of that name (else the first beginning with it); 1 when that entry
// was found, 0 when a fallback ("standard", then the first entry) was taken.
int IM_InitComboFromSymbolTable(CComboBox* combo, const CString& name, int type);
// Selects the entry named exactly name (without regard to case), else the
// first one beginning with it, so "NUM" never picks "NUM-OLD" over "NUM";
// the selected index, or CB_ERR when none matches.
int IM_SelectComboEntry(CComboBox& combo, const CString& name);

// The folder of libsharekit.so with a trailing "/". QUARVEL_SYSDIR, when set,
// names another folder (each test keeps its settings apart this way).
CString IM_GetSysPath();
CString IM_GetIniFileName();
CString IM_GetTableFilePath();
// 1 when a file search for path (wildcards honoured) finds a file or folder.
int IM_IsFileExist(const CString& path);

// A scoped change of one host system variable; the old value comes back on
// Restore or, with the restore flag, on destruction.
class ImSetSysVar {
public:
    ImSetSysVar(const char* name, int value, int restore);
    ImSetSysVar(const char* name, double value, int restore);
    ImSetSysVar(const char* name, const double* point, int restore);
    ImSetSysVar(const char* name, const char* value, int restore);
    ~ImSetSysVar();
    // The old value owns a host string: copies would release it twice.
    ImSetSysVar(const ImSetSysVar&) = delete;
    ImSetSysVar& operator=(const ImSetSysVar&) = delete;

    // 1 when the old value was put back now.
    int Restore();
    bool IsValid() const { return m_valid; }

private:
    bool Begin(const char* name, bool (*kindMatches)(int), int restore);
    void Apply(const sds_resbuf& value);

    CString m_name;
    sds_resbuf m_old{};
    bool m_restore = false;
    bool m_valid = false;
    bool m_restored = false;
    bool m_ownsString = false;
};
