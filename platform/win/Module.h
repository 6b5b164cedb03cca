#pragma once
// Loaded modules. A module handle (HMODULE/HINSTANCE) is the dynamic loader's
// handle of the module, the same value dlopen returns for it, so a handle the
// host got from dlopen and one found here compare equal. GetModuleFileName
// also accepts any address inside a module's image.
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

// Loads the shared library file from the folder of the module that holds
// anchor (parts kept beside the code that uses them) and finds entry in it.
// nullptr on failure, with the loader's reason (naming the file) in why.
void* LoadEntryBeside(const void* anchor, const std::string& file, const char* entry, std::string& why);
