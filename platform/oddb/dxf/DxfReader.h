#pragma once
// DXF files to and from a database.

#include <cstddef>
#include <string>
#include <string_view>

class OdDbDatabase;
class OdString;

namespace dxf {

// Reads DXF bytes into an empty database (made without default contents) and
// adds the standard contents the file lacks. Throws DxfError naming the line
// for a malformed file, OdError for what the database refuses.
void readDxf(OdDbDatabase& db, std::string_view data);

// Where reading says what it kept but could not use (one UTF-8 line, no line
// end); standard error unless set. A null sink says nothing.
void setReadWarningSink(void (*sink)(const std::string& line));

// The database as DXF (AC1015, ANSI_936).
std::string writeDxf(const OdDbDatabase& db);

// Where a drawing's bytes go as they are made. The header comes first but is
// known last (its $HANDSEED counts the handles the rest took): the file starts
// with the header as it is before those, which is rewritten in place when the
// final one has its length, else the file is started again behind the final one.
class DxfOutput {
public:
  virtual void start(std::string_view header) = 0;
  virtual void put(const char* data, size_t size) = 0;
  // The final header over the first one, of the same length.
  virtual void rewriteHeader(std::string_view header) = 0;

protected:
  ~DxfOutput() = default;
};
void writeDxf(const OdDbDatabase& db, DxfOutput& out);

// Files: reading raises OdError whose description names the line; writing
// goes to a temporary file renamed over path, so a failed save leaves an
// existing file as it was.
void readDxfFile(OdDbDatabase& db, const std::string& path);
void writeDxfFile(const OdDbDatabase& db, const std::string& path);

}  // namespace dxf
