/*
 * Turns a summary table into a CSV or XLSX file. WriteSpreadsheet creates a temporary file beside
 * the target, has WriteCsv or WriteXlsx fill it and renames it to the final path. CSV is assembled
 * here as one string; for XLSX the table is first laid out as cells and handed to a separately
 * loaded library. Both formats keep the same order: title, body header, body rows, total header,
 * total row. Failures travel up as a UTF-8 text in error.
 */
#include "quarvel/summary/SpreadsheetExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "quarvel/summary/SheetLayout.h"
#include "win/Codepage.h"
#include "win/Module.h"

namespace {

std::string Utf8(const CString& gbk) { return GbkToUtf8(gbk.GetString()); }

// Answers the extension with its dot, in lower case: "out/List.CSV" gives ".csv". A dot before the
// last slash belongs to a folder, so "v1.2/list" gives an empty string. Only A to Z are changed,
// which leaves the bytes of UTF-8 names intact.
std::string LowerExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// The reason of a failed file operation, in the words of the host's messages.
std::string Reason(int error)
{
    // Codes without a wording here fall back to the C library's text.
    switch (error) {
        case ENOENT: return "文件夹不存在";
        case ENOTDIR: return "路径中有一段不是文件夹";
        case EACCES:
        case EPERM: return "没有写入权限";
        case EROFS: return "文件系统只读";
        case ENOSPC: return "磁盘空间不足";
        case EISDIR: return "目标是一个文件夹";
        case ENAMETOOLONG: return "文件名太长";
        default: return std::strerror(error);
    }
}

// A text the summary put under a numeric column, read as the number it shows,
// with the decimals it shows. False for an empty or non-numeric text.
bool ParseShownNumber(const std::string& text, double& value, int& decimals)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // reject a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "12mm" stays text.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        return false;
    // Plain decimals only: the summary never writes hexadecimal or exponents.
    if (text.find_first_not_of("+-.0123456789") != std::string::npos)
        return false;
    // The decimals are kept so the workbook can show the number as the summary does: "12.50" gives
    // the value 12.5 with 2 decimals, "7" gives 7 with 0.
    const std::size_t dot = text.find('.');
    decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return true;
}

// A temporary file in the target's folder; empty with errno set on failure.
std::string MakeTemporary(const std::string& path)
{
    // Staying in the target's folder keeps the later rename within one file system, where it can
    // replace the file in one step. "out/list.csv" gives the pattern "out/.list.csv.XXXXXX";
    // mkstemp overwrites the X's in the buffer, which is why it must be writable and
    // null-terminated.
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<char> name(dir.begin(), dir.end());
    const std::string tail = "." + base + ".XXXXXX";
    name.insert(name.end(), tail.begin(), tail.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return std::string();
    ::close(fd);
    return std::string(name.data());
}

// Gives the temporary file the mode a new file would have (mkstemp makes it private).
void SetNewFileMode(const std::string& temp)
{
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the file gets mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), 0666 & ~mask);
}

bool WriteCsv(const SSummaryTable& table, const std::string& file, std::string& error)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = Reason(errno);
        return false;
    }
    std::string out = "\xEF\xBB\xBF";  // byte order mark: spreadsheet programs then read UTF-8
    auto line = [&out](const std::vector<std::string>& fields) {
        // An empty field still gets its comma, which keeps the later fields under their columns.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) out += ',';
            out += CsvField(fields[i]);
        }
        out += "\r\n";
    };
    auto texts = [](const CStringArray& a) {
        std::vector<std::string> v;
        for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(Utf8(a[i]));
        return v;
    };
    auto row = [](const std::vector<CString>& r) {
        std::vector<std::string> v;
        for (const CString& s : r) v.push_back(Utf8(s));
        return v;
    };
    if (!table.title.IsEmpty())
        line({Utf8(table.title)});
    line(texts(table.bodyColumns));
    for (const std::vector<CString>& r : table.bodyRows)
        line(row(r));
    line(texts(table.totalColumns));
    line(row(table.totalRow));
    // fwrite only hands data to the buffer, and a full disk may show up no earlier than fclose, so
    // both results count. errno is saved in between because fclose can overwrite it.
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = Reason(written ? errno : writeError);
        return false;
    }
    return true;
}

// The table as the workbook's cells: the header rows bold, a numeric
// column's texts as the numbers they show, empty texts left out.
SSheetLayout LayOut(const SSummaryTable& table)
{
    SSheetLayout layout;
    layout.title = Utf8(table.title);
    // The title spans the wider of the two column sets: 8 body and 5 total columns give 8.
    layout.titleColumns = static_cast<int>(table.bodyColumns.GetSize() > table.totalColumns.GetSize()
                                               ? table.bodyColumns.GetSize()
                                               : table.totalColumns.GetSize());
    auto header = [&layout](const CStringArray& columns) {
        // The reference into layout.rows is good only until the next row is added, so each call
        // adds one row and finishes it.
        std::vector<SSheetCell>& row = layout.rows.emplace_back();
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            row.push_back({SSheetCell::kHeader, static_cast<int>(c), Utf8(columns[c])});
    };
    auto values = [&layout](const CStringArray& columns, const std::vector<CString>& texts) {
        std::vector<SSheetCell>& row = layout.rows.emplace_back();
        for (std::size_t c = 0; c < texts.size() && static_cast<INT_PTR>(c) < columns.GetSize(); ++c) {
            // The cell carries its own column index, so leaving out an empty one does not shift
            // its neighbours. A numeric column's text that does not parse, such as "-", is kept as
            // text.
            SSheetCell cell{SSheetCell::kText, static_cast<int>(c), Utf8(texts[c])};
            if (IsNumericSummaryColumn(columns[static_cast<INT_PTR>(c)]) &&
                ParseShownNumber(cell.text, cell.value, cell.decimals))
                cell.kind = SSheetCell::kNumber;
            else if (cell.text.empty())
                continue;
            row.push_back(std::move(cell));
        }
    };
    header(table.bodyColumns);
    for (const std::vector<CString>& row : table.bodyRows)
        values(table.bodyColumns, row);
    header(table.totalColumns);
    values(table.totalColumns, table.totalRow);
    return layout;
}

// The workbook writer, from libquarvel_workbook.so beside the code that holds
// this function (the module, or a program linked with the summary); null
// with the reason in why when it cannot be loaded.
QuarvelWriteXlsxWorkbookFn WorkbookWriter(std::string& why)
{
    struct Loaded {
        QuarvelWriteXlsxWorkbookFn writer = nullptr;
        std::string failure;
    };
    // The static is initialized once, so the library is looked up at the first XLSX export and the
    // outcome, failure included, is reused for the rest of the process. The address of
    // WriteSpreadsheet tells the loader which module's folder to search.
    static const Loaded loaded = [] {
        Loaded l;
        std::string reason;
        l.writer = reinterpret_cast<QuarvelWriteXlsxWorkbookFn>(LoadEntryBeside(
            reinterpret_cast<const void*>(&WriteSpreadsheet), "libquarvel_workbook.so", "QuarvelWriteXlsxWorkbook",
            reason));
        if (!l.writer)
            l.failure = "无法加载表格写入库（" + reason + "）";
        return l;
    }();
    why = loaded.failure;
    return loaded.writer;
}

bool WriteXlsx(const SSummaryTable& table, const std::string& file, std::string& error)
{
    const QuarvelWriteXlsxWorkbookFn write = WorkbookWriter(error);
    if (!write)
        return false;
    const SSheetLayout layout = LayOut(table);
    int errorNumber = 0;
    std::string reason;
    if (write(&layout, file.c_str(), &errorNumber, &reason))
        return true;
    // An error number of 0 means the failure was not a system error, so the writer's own reason is
    // used.
    error = errorNumber ? Reason(errorNumber) : reason;
    return false;
}

}  // namespace

ESpreadsheetFormat SpreadsheetFormatOf(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    if (ext == ".xlsx")
        return ESpreadsheetFormat::kXlsx;
    if (ext == ".csv")
        return ESpreadsheetFormat::kCsv;
    return ESpreadsheetFormat::kNone;
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // Text a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool WriteSpreadsheet(const SSummaryTable& table, const std::string& path, ESpreadsheetFormat format,
                      std::string& error)
{
    if (format == ESpreadsheetFormat::kNone) {
        error = "不支持的文件类型";
        return false;
    }
    const std::string temp = MakeTemporary(path);
    if (temp.empty()) {
        error = Reason(errno);
        return false;
    }
    SetNewFileMode(temp);
    const bool written =
        format == ESpreadsheetFormat::kXlsx ? WriteXlsx(table, temp, error) : WriteCsv(table, temp, error);
    // The writer has already put its reason in error; only the temporary file remains to be
    // removed.
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // Replaces an existing target. The reason is taken before unlink, which may change errno.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
