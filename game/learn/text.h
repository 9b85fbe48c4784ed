#pragma once
// The learning layer's text in its three forms: the store and the terminal take UTF-8, the
// canvas and the word bank GBK.
#include <string>

namespace learn {
std::string gbkToUtf8(const std::string& gbk);
std::string utf8ToGbk(const std::string& utf8);
// A message as tr() gave it (UTF-8), ready to draw: GBK.
std::string canvasText(const char* translated);
}  // namespace learn
