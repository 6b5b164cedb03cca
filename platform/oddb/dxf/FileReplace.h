#pragma once
// Replacing a file by new contents so that it is either the old file or the
// whole new one, never anything between.

#include <string>

namespace dxf {

// Writes data into one temporary file in path's folder and renames it over
// path. An existing file keeps its mode, and its owner and group where the
// process may set them; one the process may not write is refused. The
// temporary file is removed on every failure, and on SIGINT or SIGTERM during
// the write; temporaries that killed saves of the same file left behind are
// removed first. Raises OdError(eFileAccessErr) with a message naming path.
void replaceFile(const std::string& path, const std::string& data);

// The prefix of the temporary files of saves to path (".NAME.saving-").
std::string temporaryPrefix(const std::string& path);

}  // namespace dxf
