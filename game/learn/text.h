#pragma once
// The learning layer's text in its three forms: the store and the terminal take UTF-8, the
// canvas and the word bank GBK.
#include <string>

namespace learn {
std::string gbkToUtf8(const std::string& gbk);
std::string utf8ToGbk(const std::string& utf8);
// A message in the learner's language, ready to draw: tr() then GBK.
std::string canvasText(const char* english);
}  // namespace learn
