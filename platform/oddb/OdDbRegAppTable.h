/*
 * Declares the symbol table whose records hold registered application names.
 */
#pragma once
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbRegAppTableRecord.h"

ODDB_DECLARE_TABLE(OdDbRegAppTable, OdDbRegAppTableRecord)
