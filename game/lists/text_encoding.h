#pragma once
// A list file's bytes as lines of UTF-8 text. UTF-8 (with or without a byte-order mark), GBK or
// GB18030, and UTF-16 with a byte-order mark, as Windows Notepad saves "Unicode", are read; UTF-16
// without one, UTF-32 and binary files are named for what they are. Lines end in LF, CR LF or a
// CR alone.
#include <string>
#include <vector>

namespace lists {

// More lines than any class's list has: a file of them is something else, refused before it is
// cut into lines.
constexpr size_t kMaxLines = 500000;

struct TextLine {
  std::string text;     // UTF-8
  std::string problem;  // when the line cannot be read: why, in the player's language
};

struct DecodedText {
  std::vector<TextLine> lines;
  std::string refusal;  // the file as a whole is no text the game reads: why
};

DecodedText decodeText(const std::string& bytes);
// The same, emptying `bytes` as soon as they are lines: a long list is not held twice.
DecodedText decodeText(std::string&& bytes);

}  // namespace lists
