#pragma once
// Loaded modules. A module handle (HMODULE/HINSTANCE) is the base address of
// the module's image in memory; any address inside an image identifies it.
#include <string>

#include "win/Types.h"

// The module that holds address (code or data), or nullptr.
HMODULE GetModuleHandleFromAddress(const void* address);

// The loaded module whose file name is name (full path or last part), or the
// program itself for nullptr; nullptr when no such module is loaded.
HMODULE GetModuleHandle(LPCSTR name);

// Absolute file name of the module (nullptr: the program) into buffer. Returns
// the bytes copied; when the name does not fit it is cut to size - 1 bytes and
// size is returned (last error ERROR_INSUFFICIENT_BUFFER); 0 when the handle
// names no module.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

// Absolute file name of the shared library (or program) holding address; empty when none does.
std::string GetModuleFileNameOfAddress(const void* address);
