/*
 * Declares the symbol table type whose records describe text styles.
 */
#pragma once
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbTextStyleTableRecord.h"

ODDB_DECLARE_TABLE(OdDbTextStyleTable, OdDbTextStyleTableRecord)
