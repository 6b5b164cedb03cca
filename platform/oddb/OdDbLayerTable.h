/*
 * Declares the layer table class, whose records are OdDbLayerTableRecord, through the shared
 * macro.
 */
#pragma once
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbLayerTableRecord.h"

ODDB_DECLARE_TABLE(OdDbLayerTable, OdDbLayerTableRecord)
