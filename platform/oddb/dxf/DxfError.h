#pragma once
// The one error of the DXF layer: a message that names the line it happened on.

#include <stdexcept>
#include <string>

namespace dxf {

class DxfError : public std::runtime_error {
public:
  DxfError(const std::string& what, int line)
      : std::runtime_error(what + " at line " + std::to_string(line)), line_(line) {}
  int line() const { return line_; }

private:
  int line_;
};

}  // namespace dxf
