#pragma once
// Writes the cutting list (a summary table) as a spreadsheet file: an XLSX
// workbook or UTF-8 CSV. The file is written beside its target under a
// temporary name and renamed into place, so a failure leaves nothing behind.
#include <string>

#include "quarvel/summary/SummaryTable.h"

enum class ESpreadsheetFormat { kNone, kXlsx, kCsv };

// The format a path's extension names (any case); kNone for any other.
ESpreadsheetFormat SpreadsheetFormatOf(const std::string& path);

// path is UTF-8. On failure answers false with the reason (UTF-8) in error.
bool WriteSpreadsheet(const SSummaryTable& table, const std::string& path, ESpreadsheetFormat format,
                      std::string& error);

// One CSV field quoted as RFC 4180 asks: in double quotes, with its quotes
// doubled, when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);
