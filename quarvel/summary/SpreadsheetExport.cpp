#include "quarvel/summary/SpreadsheetExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "win/Codepage.h"

namespace {

std::string Utf8(const CString& gbk) { return GbkToUtf8(gbk.GetString()); }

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
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        return false;
    // Plain decimals only: the summary never writes hexadecimal or exponents.
    if (text.find_first_not_of("+-.0123456789") != std::string::npos)
        return false;
    const std::size_t dot = text.find('.');
    decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return true;
}

// Display width in spreadsheet characters: wide (CJK) characters count two.
double DisplayWidth(const std::string& utf8)
{
    double width = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80)
            continue;                 // continuation byte
        width += c >= 0xE0 ? 2 : 1;  // three-byte and longer sequences are wide here
    }
    return width;
}

// A temporary file in the target's folder; empty with errno set on failure.
std::string MakeTemporary(const std::string& path)
{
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
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = Reason(written ? errno : writeError);
        return false;
    }
    return true;
}

class XlsxSheet {
public:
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
        if (columns > 1)
            worksheet_merge_range(sheet_, row_, 0, row_, static_cast<lxw_col_t>(columns - 1), text.c_str(), title_);
        else
            worksheet_write_string(sheet_, row_, 0, text.c_str(), title_);
        ++row_;
    }

    void Header(const CStringArray& columns)
    {
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            Text(static_cast<int>(c), Utf8(columns[c]), bold_);
        ++row_;
    }

    void Values(const CStringArray& columns, const std::vector<CString>& texts)
    {
        for (std::size_t c = 0; c < texts.size() && static_cast<INT_PTR>(c) < columns.GetSize(); ++c) {
            const std::string text = Utf8(texts[c]);
            double value = 0;
            int decimals = 0;
            if (IsNumericSummaryColumn(columns[static_cast<INT_PTR>(c)]) && ParseShownNumber(text, value, decimals)) {
                worksheet_write_number(sheet_, row_, static_cast<lxw_col_t>(c), value, NumberFormat(decimals));
                Fit(static_cast<int>(c), DisplayWidth(text));
            } else if (!text.empty()) {
                Text(static_cast<int>(c), text, nullptr);
            }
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
    void Text(int column, const std::string& text, lxw_format* format)
    {
        worksheet_write_string(sheet_, row_, static_cast<lxw_col_t>(column), text.c_str(), format);
        Fit(column, DisplayWidth(text));
    }
    void Fit(int column, double width)
    {
        double& w = widths_[column];
        if (width > w) w = width;
    }
    // "0", "0.0", "0.00", ...: the number shows the decimals the summary gives it.
    lxw_format* NumberFormat(int decimals)
    {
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

bool WriteXlsx(const SSummaryTable& table, const std::string& file, std::string& error)
{
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book) {
        error = Reason(errno ? errno : EACCES);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "统计表");
    XlsxSheet writer(book, sheet);
    const int width = static_cast<int>(table.bodyColumns.GetSize() > table.totalColumns.GetSize()
                                           ? table.bodyColumns.GetSize()
                                           : table.totalColumns.GetSize());
    if (!table.title.IsEmpty())
        writer.Title(Utf8(table.title), width);
    writer.Header(table.bodyColumns);
    for (const std::vector<CString>& row : table.bodyRows)
        writer.Values(table.bodyColumns, row);
    writer.Header(table.totalColumns);
    writer.Values(table.totalColumns, table.totalRow);
    writer.SetWidths();
    errno = 0;
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        error = errno ? Reason(errno) : lxw_strerror(result);
        return false;
    }
    return true;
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
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
