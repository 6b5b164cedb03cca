/*
 * Declares, through a macro, the symbol table whose records are dimension styles.
 */
#pragma once
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbDimStyleTableRecord.h"

ODDB_DECLARE_TABLE(OdDbDimStyleTable, OdDbDimStyleTableRecord)
