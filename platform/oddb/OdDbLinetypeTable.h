/*
 * Declares the symbol table that holds linetype records, through the shared macro.
 */
#pragma once
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbLinetypeTableRecord.h"

ODDB_DECLARE_TABLE(OdDbLinetypeTable, OdDbLinetypeTableRecord)
