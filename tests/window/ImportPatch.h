#pragma once

#include <windows.h>

// Puts another function in place of one that a loaded module imports by
// name, in that module's import address table, for as long as it lives: how
// a test sees which system call a DLL makes, without making it.
class ImportPatch
{
public:
    ImportPatch(const wchar_t* module, const char* dll, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False when the module is not loaded or does not import the function.
    bool Applied() const { return m_slot != nullptr; }

private:
    static void Write(void** slot, void* value);

    void** m_slot = nullptr;
    void* m_original = nullptr;
};
