#pragma once

// Single-byte Windows and Mac code pages for RTF's \'hh escapes and old text files.
namespace vk
{

// Table of the 128 characters for bytes 0x80..0xFF, or nullptr for a code page we do not know.
const char16_t *codePageTable(int codePage);

} // namespace vk
