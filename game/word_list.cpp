// Reading a word list: the file, its encoding, its lines and fields, and the checks that keep
// every entry drawable and every battle finite.
#include "word_list.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "word_bank.h"
#include "word_fit.h"

namespace {

// ---- encodings ----------------------------------------------------------------------------

// Length of the UTF-8 sequence at text[i], or 0 when it is not valid UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included).
size_t utf8SequenceAt(const std::string& text, size_t i) {
  auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  unsigned lead = at(i);
  if (lead < 0x80) return 1;
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead < 0xC2 || lead > 0xF4) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  unsigned second = at(i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
  return length;
}

bool isUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = utf8SequenceAt(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool isAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The code point of the (valid) UTF-8 sequence at text[i].
unsigned codePointAt(const std::string& text, size_t i) {
  size_t length = utf8SequenceAt(text, i);
  unsigned lead = static_cast<unsigned char>(text[i]);
  if (length <= 1) return lead;
  unsigned value = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return value;
}

// "U+2019 (’)", or "U+0007" for a control character, for messages.
std::string describeCodePoint(const std::string& text, size_t i) {
  unsigned value = codePointAt(text, i);
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", value);
  std::string out = name;
  if (value >= 0x20 && !(value >= 0x7F && value < 0xA0))
    out += " (" + text.substr(i, utf8SequenceAt(text, i)) + ")";
  return out;
}

// Converts with iconv. On failure returns false and sets `badAt` to the input offset where
// the conversion stopped.
bool convert(const char* to, const char* from, const std::string& in, std::string& out, size_t& badAt) {
  iconv_t converter = iconv_open(to, from);
  if (converter == (iconv_t)-1) {  // NOLINT(performance-no-int-to-ptr): iconv's failure value
    badAt = 0;
    return false;
  }
  out.clear();
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  bool ok = true;
  while (inLeft > 0) {
    char buffer[256];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (result == (size_t)-1 && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  if (ok) {  // a shift sequence, if the target has any
    char buffer[16];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
  }
  badAt = in.size() - inLeft;
  iconv_close(converter);
  return ok;
}

// ---- lines and fields ---------------------------------------------------------------------

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\v\f";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Reads a field in double quotes, from the opening quote at line[i]; leaves i after the closing
// one and the blanks after it.
bool readQuoted(const std::string& line, size_t& i, std::string& field, std::string& error) {
  for (++i;; ++i) {
    if (i >= line.size()) {
      error = "a double quote is not closed (a field cannot run over several lines)";
      return false;
    }
    if (line[i] != '"') {
      field += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      field += '"';
      ++i;
    } else {
      break;
    }
  }
  for (++i; i < line.size() && line[i] == ' ';) ++i;
  return true;
}

// Splits a line at `separator`; a field may be in double quotes, with "" for a quote inside, as
// spreadsheets write CSV. False, with `error` set, for a quote that is not closed or text after
// a closing quote.
bool splitFields(const std::string& line, char separator, std::vector<std::string>& fields,
                 std::string& error) {
  fields.clear();
  size_t i = 0;
  for (;;) {
    std::string field;
    size_t start = i;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start < line.size() && line[start] == '"') {
      i = start;
      if (!readQuoted(line, i, field, error)) return false;
      if (i < line.size() && line[i] != separator) {
        error = "text after a closing double quote";
        return false;
      }
    } else {
      size_t end = line.find(separator, i);
      if (end == std::string::npos) end = line.size();
      field = line.substr(i, end - i);
      i = end;
    }
    fields.push_back(field);
    if (i >= line.size()) return true;
    ++i;  // past the separator; one at the very end leaves an empty last field
    if (i == line.size()) {
      fields.emplace_back();
      return true;
    }
  }
}

// ---- the two sides ------------------------------------------------------------------------

// Empty when the English side can be drawn; otherwise why not.
std::string englishProblem(const std::string& english) {
  if (english.empty()) return "the English side is empty";
  for (size_t i = 0; i < english.size();) {
    unsigned char c = static_cast<unsigned char>(english[i]);
    if (c >= 0x20 && c < 0x7F) {
      ++i;
      continue;
    }
    return "the English side holds " + describeCodePoint(english, i) +
           "; it may hold only plain ASCII letters, digits, spaces and punctuation";
  }
  std::string fit = entryFitProblem(english);
  return fit.empty() ? fit : "the English side is " + fit;
}

// Empty when the gloss can be drawn, with its GBK bytes in `gbk`; otherwise why not.
std::string glossProblem(const std::string& gloss, std::string& gbk) {
  if (gloss.empty()) return "the gloss is empty";
  for (size_t i = 0; i < gloss.size(); i += utf8SequenceAt(gloss, i)) {
    unsigned value = codePointAt(gloss, i);
    if (value < 0x20 || (value >= 0x7F && value < 0xA0))
      return "the gloss holds the control character " + describeCodePoint(gloss, i);
  }
  size_t badAt = 0;
  if (!convert("CP936", "UTF-8", gloss, gbk, badAt)) {
    return "the gloss holds " + describeCodePoint(gloss, badAt) +
           ", which the game cannot show (it is not in code page 936, GBK)";
  }
  std::string fit = entryFitProblem(gbk);
  return fit.empty() ? fit : "the gloss is " + fit;
}

// A spreadsheet's header row ("English,Chinese", "单词,释义"): an English side that is not
// English, or a gloss without a single Chinese character.
bool looksLikeHeader(const std::vector<std::string>& fields) {
  return fields.size() >= 2 && (!isAscii(fields[0]) || isAscii(fields[1]));
}

struct Collector {
  ListReading& reading;
  int badLines = 0;
  void add(int line, const std::string& reason) {
    ++badLines;
    if (static_cast<int>(reading.problems.size()) < kMaxReportedProblems)
      reading.problems.push_back(ListProblem{line, reason});
    else
      ++reading.unreported;
  }
};

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A line of the file as UTF-8 text, or why it cannot be read.
struct Line {
  std::string text;
  std::string problem;
};

// Valid UTF-8 is UTF-8. A file that is not is GBK/GB18030, unless most of its lines with
// other than ASCII are UTF-8: then it is UTF-8 with a few damaged lines, reported as such.
std::vector<Line> decodeLines(const std::string& bytes) {
  std::vector<std::string> raw = splitLines(bytes);
  bool utf8 = isUtf8(bytes);
  if (!utf8) {
    int utf8Lines = 0, otherLines = 0;
    for (const std::string& line : raw) {
      if (isAscii(line)) continue;
      (isUtf8(line) ? utf8Lines : otherLines)++;
    }
    utf8 = utf8Lines > otherLines;
  }
  std::vector<Line> lines(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    size_t badAt = 0;
    if (utf8 && isUtf8(raw[i]))
      lines[i].text = raw[i];
    else if (utf8)
      lines[i].problem = "not valid UTF-8 text (the rest of the file is UTF-8)";
    else if (!convert("UTF-8", "GB18030", raw[i], lines[i].text, badAt))
      lines[i].problem = "neither UTF-8 nor GBK/GB18030 text";
  }
  return lines;
}

// Empty when the fields make a pair the game can show, with its gloss in GBK in `gbk`;
// otherwise why not.
std::string pairProblem(const std::vector<std::string>& fields, std::string& gbk) {
  if (fields.size() < 2) return "no tab or comma between the English and its gloss";
  for (size_t k = 2; k < fields.size(); ++k)
    if (!fields[k].empty()) return "more than two fields (put a gloss that holds a comma in double quotes)";
  std::string problem = englishProblem(fields[0]);
  return problem.empty() ? glossProblem(fields[1], gbk) : problem;
}

}  // namespace

ListReading parseWordList(const std::string& fileBytes) {
  ListReading reading;
  Collector collect{reading};
  std::string bytes = fileBytes;
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
    reading.problems.push_back(
        ListProblem{0, "the file is UTF-16 text; save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") or GBK"});
    return reading;
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  std::vector<Line> lines = decodeLines(bytes);

  std::map<std::string, std::pair<int, std::string>> seen;  // English -> line, gloss
  bool firstLine = true;
  std::vector<std::string> fields;
  for (size_t index = 0; index < lines.size(); ++index) {
    int number = static_cast<int>(index) + 1;
    if (!lines[index].problem.empty()) {
      collect.add(number, lines[index].problem);
      firstLine = false;
      continue;
    }
    const std::string& text = lines[index].text;
    std::string bare = trimmed(text);
    if (bare.empty() || bare[0] == '#') continue;
    std::string error;
    if (!splitFields(text, text.find('\t') != std::string::npos ? '\t' : ',', fields, error)) {
      collect.add(number, error);
      firstLine = false;
      continue;
    }
    for (std::string& field : fields) field = trimmed(field);
    bool allEmpty = true;
    for (const std::string& field : fields) allEmpty = allEmpty && field.empty();
    if (allEmpty) continue;             // a spreadsheet's empty row: ",,"
    if (fields[0][0] == '#') continue;  // a comment a spreadsheet put in quotes
    bool header = firstLine && looksLikeHeader(fields);
    firstLine = false;
    if (header) continue;

    std::string gbk;
    std::string problem = pairProblem(fields, gbk);
    if (!problem.empty()) {
      collect.add(number, problem);
      continue;
    }
    auto found = seen.find(fields[0]);
    if (found != seen.end()) {
      // The same pair twice is one pair; one word with two glosses cannot be asked.
      if (found->second.second != gbk)
        collect.add(number,
                    "\"" + fields[0] + "\" has another gloss on line " + std::to_string(found->second.first));
      continue;
    }
    seen.emplace(fields[0], std::make_pair(number, gbk));
    reading.words.english.push_back(fields[0]);
    reading.words.chinese.push_back(gbk);
  }

  int pairs = static_cast<int>(reading.words.english.size());
  // Bad lines may well be pairs once mended: no count to complain of while they could make it.
  if (pairs + collect.badLines < kMinListPairs) {
    std::string count = pairs == 0   ? "no pairs"
                        : pairs == 1 ? "1 pair"
                                     : std::to_string(pairs) + " different pairs";
    reading.problems.push_back(ListProblem{0, count + "; a list needs at least " +
                                                  std::to_string(kMinListPairs) +
                                                  " (a battle asks 20 different words)"});
  }
  return reading;
}

ListReading readWordList(const std::string& path) {
  ListReading reading;
  auto fail = [&](const std::string& reason) {
    reading.problems.push_back(ListProblem{0, reason});
    return reading;
  };
  // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::string("cannot open it: ") + std::strerror(errno));
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    return fail(std::string("cannot read it: ") + std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return fail(S_ISDIR(info.st_mode) ? "it is a directory, not a word list"
                                      : "not a regular file (a FIFO, device or socket is not read)");
  }
  const std::string tooLarge = "larger than a word list may be (" + std::to_string(kMaxListBytes) + " bytes)";
  if (info.st_size > kMaxListBytes) {
    close(fd);
    return fail(std::to_string(info.st_size) + " bytes; " + tooLarge);
  }
  // Read no more than the limit and one byte, whatever fstat said: the file may be growing.
  std::string bytes(static_cast<size_t>(kMaxListBytes) + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd, &bytes[got], bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      close(fd);
      return fail(std::string("cannot read it: ") + std::strerror(error));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got > static_cast<size_t>(kMaxListBytes)) return fail(tooLarge);
  bytes.resize(got);
  return parseWordList(bytes);
}

std::string describeProblems(const std::string& path, const ListReading& reading) {
  std::string out;
  for (const ListProblem& problem : reading.problems) {
    out += path;
    if (problem.line > 0) out += ":" + std::to_string(problem.line);
    out += ": " + problem.reason + "\n";
  }
  if (reading.unreported > 0)
    out += path + ": " + std::to_string(reading.unreported) + " more bad lines not shown\n";
  return out;
}

void useWordList(const WordList& list) {
  fullEnglish = list.english;
  fullChinese = list.chinese;
  FULL_WORD_COUNT = static_cast<int>(fullEnglish.size());
}

bool loadWordListOption(const std::string& path, std::FILE* err, const char* program) {
  ListReading reading = readWordList(path);
  if (!reading.ok()) {
    std::string report = describeProblems(path, reading);
    size_t start = 0;
    while (start < report.size()) {
      size_t end = report.find('\n', start);
      std::fprintf(err, "%s: %s\n", program, report.substr(start, end - start).c_str());
      start = end + 1;
    }
    return false;
  }
  useWordList(reading.words);
  return true;
}
