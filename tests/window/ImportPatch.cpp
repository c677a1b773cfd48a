/*
 * Swaps the entry that a loaded module's import address table holds for one function imported by
 * name from a given DLL, and restores it when the object is destroyed. The constructor walks from
 * the module's base through the DOS and NT headers to the import directory. It then takes each
 * import descriptor whose DLL name matches case-insensitively and steps through that descriptor's
 * name table and bound-address table in parallel until a name matches. Write lifts the page
 * protection around each store.
 */
#include "ImportPatch.h"

#include <cstring>

ImportPatch::ImportPatch(const wchar_t* module, const char* dll, const char* function,
                         void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(module));
    if (base == nullptr)
        return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // e_lfanew is the offset of the NT headers from the module's base address.
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A module with no import directory leaves m_slot null, so Applied() reports false.
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0)
            continue;
        // The names stay in the lookup table; the bound addresses are in the
        // address table beside it, slot for slot.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare, so it can never match.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            m_slot = reinterpret_cast<void**>(&slots->u1.Function);
            m_original = *m_slot;
            Write(m_slot, replacement);
            // Only the first matching slot is patched; the saved original is what the destructor
            // puts back.
            return;
        }
    }
}

ImportPatch::~ImportPatch()
{
    if (m_slot != nullptr)
        Write(m_slot, m_original);
}

void ImportPatch::Write(void** slot, void* value)
{
    DWORD protection = 0;
    // The address table usually lies in read-only pages once the module is loaded, so the old
    // protection is kept and restored afterwards.
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}
