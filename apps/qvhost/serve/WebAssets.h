#pragma once
// The page's files, built into the program from serve/web/.
#include <cstddef>

namespace qvserve {

struct WebAsset {
    const char* path;         // "/index.html", "/app.js", ...
    const char* contentType;
    const unsigned char* data;
    std::size_t size;
};

// The asset served at path, or null.
const WebAsset* FindWebAsset(const char* path);

}  // namespace qvserve
