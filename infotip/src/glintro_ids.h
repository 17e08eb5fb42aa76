// Identifiers of Glintro.dll; they match glintro.idl.
#pragma once

#include <windows.h>
#include <oaidl.h>

// {5BCFAF03-A456-409E-85DF-7F9FFD2363E3}
inline constexpr CLSID CLSID_GlintroExt = {
    0x5bcfaf03, 0xa456, 0x409e, {0x85, 0xdf, 0x7f, 0x9f, 0xfd, 0x23, 0x63, 0xe3}};
// {00AD8B1A-0696-41B9-B75E-CA076BB1E307}
inline constexpr GUID LIBID_GLINTROLib = {0x00ad8b1a, 0x0696, 0x41b9, {0xb7, 0x5e, 0xca, 0x07, 0x6b, 0xb1, 0xe3, 0x07}};
// {D27BD81A-F372-4E65-B3A1-FCF3FE85541A}
inline constexpr IID IID_IGlintroExt = {0xd27bd81a, 0xf372, 0x4e65, {0xb3, 0xa1, 0xfc, 0xf3, 0xfe, 0x85, 0x54, 0x1a}};

inline constexpr wchar_t kGlintroClsidText[] = L"{5BCFAF03-A456-409E-85DF-7F9FFD2363E3}";
inline constexpr wchar_t kGlintroLibidText[] = L"{00AD8B1A-0696-41B9-B75E-CA076BB1E307}";
inline constexpr wchar_t kGlintroClassName[] = L"GlintroExt Class";
inline constexpr wchar_t kGlintroProgId[] = L"Glintro.GlintroExt.1";
inline constexpr wchar_t kGlintroVersionIndependentProgId[] = L"Glintro.GlintroExt";
// The shell looks under this key name (the IID of IQueryInfo) for the class
// that gives info tips for an extension.
inline constexpr wchar_t kInfoTipKey[] = L".cvb\\shellex\\{00021500-0000-0000-C000-000000000046}";

// The class's own dual interface; it adds nothing to IDispatch.
struct IGlintroExt : public IDispatch {};
