#pragma once
// A cutting list laid out as spreadsheet cells in UTF-8: what the workbook
// writer, a library of its own loaded at the first XLSX export, is handed.
#include <string>
#include <vector>

struct SSheetCell {
    enum EKind { kText, kHeader, kNumber };
    EKind kind = kText;
    int column = 0;
    std::string text;    // as the summary shows it
    double value = 0;    // kNumber: the value shown,
    int decimals = 0;    // with these decimals
};

struct SSheetLayout {
    std::string title;      // empty: none
    int titleColumns = 1;   // the title spans the table's width
    std::vector<std::vector<SSheetCell>> rows;   // below the title; empty cells left out
};

// The workbook library's entry: writes sheet to file (UTF-8 path) as an XLSX
// workbook with one sheet. On failure answers false with errno's value in
// *errorNumber, or 0 and the writer's own reason in *reason.
extern "C" bool QuarvelWriteXlsxWorkbook(const SSheetLayout* sheet, const char* file, int* errorNumber,
                                         std::string* reason);
using QuarvelWriteXlsxWorkbookFn = decltype(&QuarvelWriteXlsxWorkbook);
