#pragma once
// An Anki package (.apkg): a zip that holds the collection as an SQLite database,
// collection.anki21b (compressed with zstd, newer Anki), collection.anki21 or collection.anki2.
// The first two fields of each note are the word and its gloss.
#include <string>
#include <vector>

namespace lists {

bool looksLikeZip(const std::string& bytes);

struct AnkiNote {
  std::string front, back;  // UTF-8, with Anki's HTML
};

// False, with `error` set, when the package or its collection cannot be read.
bool readAnkiPackage(const std::string& bytes, std::vector<AnkiNote>& notes, std::string& error);

}  // namespace lists
