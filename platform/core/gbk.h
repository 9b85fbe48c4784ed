#pragma once
#include <string>

namespace core {
// Decodes GBK (code page 936) bytes to UTF-8. ASCII passes through; a byte sequence that is
// not GBK becomes U+FFFD, so a bad string still draws and never stops the program.
std::string gbk_to_utf8(const char* text);
}  // namespace core
