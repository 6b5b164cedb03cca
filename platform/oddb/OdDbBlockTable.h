/*
 * Declares the symbol table whose records are block definitions, through one macro.
 */
#pragma once
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbSymbolTable.h"

ODDB_DECLARE_TABLE(OdDbBlockTable, OdDbBlockTableRecord)
