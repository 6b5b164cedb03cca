// libquarvel_workbook.so: writes a laid-out sheet with libxlsxwriter. It is
// loaded by the export when the first XLSX file is asked for, so the module
// (and every run of the host) starts without libxlsxwriter and libcrypto.
#include <xlsxwriter.h>

#include <cerrno>
#include <map>

#include "quarvel/summary/SheetLayout.h"

namespace {

// Display width in spreadsheet characters: wide (CJK) characters count two.
double DisplayWidth(const std::string& utf8)
{
    double width = 0;
    for (const char ch : utf8) {
        // Plain char may be signed, and a negative lead byte would fail the 0xE0 comparison below.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80)
            continue;                 // continuation byte
        // Two-byte sequences count one like ASCII: "A面积" gives 1 + 2 + 2 = 5.
        width += c >= 0xE0 ? 2 : 1;  // three-byte and longer sequences are wide here
    }
    return width;
}

// Writes one sheet from top to bottom: row_ is the next free row, and Title and Row each move it
// on by one. SetWidths comes last, as it applies the widest text that Row has gathered per column.
class XlsxSheet {
public:
    // The formats belong to the workbook, which frees them on closing, so the class needs no
    // destructor and must not be used after workbook_close.
    XlsxSheet(lxw_workbook* book, lxw_worksheet* sheet) : book_(book), sheet_(sheet)
    {
        bold_ = workbook_add_format(book);
        format_set_bold(bold_);
        title_ = workbook_add_format(book);
        format_set_bold(title_);
        format_set_align(title_, LXW_ALIGN_CENTER);
        format_set_font_size(title_, 14);
    }

    void Title(const std::string& text, int columns)
    {
        // A merge needs at least two cells, so a single column gets a plain write. The last column
        // is inclusive: 5 columns merge 0 to 4. The title leaves widths_ alone, so a long one does
        // not stretch column 0.
        if (columns > 1)
            worksheet_merge_range(sheet_, row_, 0, row_, static_cast<lxw_col_t>(columns - 1), text.c_str(), title_);
        else
            worksheet_write_string(sheet_, row_, 0, text.c_str(), title_);
        ++row_;
    }

    void Row(const std::vector<SSheetCell>& cells)
    {
        for (const SSheetCell& cell : cells) {
            const auto column = static_cast<lxw_col_t>(cell.column);
            if (cell.kind == SSheetCell::kNumber)
                worksheet_write_number(sheet_, row_, column, cell.value, NumberFormat(cell.decimals));
            else
                worksheet_write_string(sheet_, row_, column, cell.text.c_str(),
                                       cell.kind == SSheetCell::kHeader ? bold_ : nullptr);
            double& w = widths_[cell.column];
            // A number cell is measured by its text too, though its value is what gets written.
            const double width = DisplayWidth(cell.text);
            if (width > w) w = width;
        }
        ++row_;
    }

    void SetWidths()
    {
        for (const auto& [column, width] : widths_)
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width + 2,
                                 nullptr);
    }

private:
    // "0", "0.0", "0.00", ...: the number shows the decimals the summary gives it.
    lxw_format* NumberFormat(int decimals)
    {
        // A reference into the map: filling f stores the format, so cells with equal decimals
        // share one.
        lxw_format*& f = numbers_[decimals];
        if (!f) {
            f = workbook_add_format(book_);
            const std::string pattern = decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
            format_set_num_format(f, pattern.c_str());
        }
        return f;
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_format* bold_ = nullptr;
    lxw_format* title_ = nullptr;
    std::map<int, lxw_format*> numbers_;
    std::map<int, double> widths_;
    lxw_row_t row_ = 0;
};

}  // namespace

// On failure the result is false and errorNumber is set; reason is filled just when closing fails
// and errno is 0.
extern "C" bool QuarvelWriteXlsxWorkbook(const SSheetLayout* layout, const char* file, int* errorNumber,
                                         std::string* reason)
{
    // A value left from earlier calls would otherwise be reported as the cause of a failure here.
    errno = 0;
    lxw_workbook* book = workbook_new(file);
    if (!book) {
        *errorNumber = errno ? errno : EACCES;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "统计表");
    XlsxSheet writer(book, sheet);
    if (!layout->title.empty())
        writer.Title(layout->title, layout->titleColumns);
    for (const std::vector<SSheetCell>& row : layout->rows)
        writer.Row(row);
    writer.SetWidths();
    errno = 0;
    // The file is written here and the workbook freed, so cells and widths have to be set before.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *errorNumber = errno;
        if (!errno)
            *reason = lxw_strerror(result);
        return false;
    }
    return true;
}
