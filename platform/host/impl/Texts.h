#pragma once
// Texts of result buffers made inside the host.
#include <cstddef>

namespace ichost {

// A copy of the length bytes at text, terminated, as icutNewString makes
// it (released by icutRelRb or icutDelString), for a text whose length is
// known.
char* newText(const char* text, std::size_t length);

}  // namespace ichost
