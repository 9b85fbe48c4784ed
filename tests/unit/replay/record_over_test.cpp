// --record never writes over a file that holds something: an earlier recording, or the word list
// the same run plays with. The program names the file on one line and stops with status 2 before
// any window opens, and the file is as it was.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the game without a display (a window could not open) with `arguments`; its status and
// what it said.
int runGame(const std::string& arguments, std::string* said) {
  std::string log = testing::TempDir() + "record-over.log";
  std::string command = "cd '" GLOSSAVO_BINARY_DIR "' && env -u DISPLAY -u WAYLAND_DISPLAY ./glossavo " +
                        arguments + " 2>'" + log + "'";
  int status = std::system(command.c_str());
  *said = readAll(log);
  std::remove(log.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(RecordOver, AFileThatHoldsSomethingIsNamedAndKeptAndNoWindowIsTried) {
  std::string list = std::string(GLOSSAVO_SOURCE_DIR) + "/examples/phrases.csv";
  std::string copy = testing::TempDir() + "record-over-list.csv";
  std::string bytes = readAll(list);
  ASSERT_FALSE(bytes.empty());
  std::ofstream(copy, std::ios::binary) << bytes;
  const std::string runs[] = {"--record '" + copy + "'", "--words '" + copy + "' --record '" + copy + "'"};
  for (const std::string& arguments : runs) {
    SCOPED_TRACE(arguments);
    std::string said;
    EXPECT_EQ(runGame(arguments, &said), 2);
    EXPECT_EQ(said, "glossavo: will not record over '" + copy +
                        "', which already holds something: name a new file\n");
    EXPECT_EQ(readAll(copy), bytes);
  }
  // An empty file is no one's: it takes the recording (here the window then cannot open).
  std::string empty = testing::TempDir() + "record-over-empty.rec";
  std::ofstream(empty, std::ios::trunc).close();
  std::string said;
  EXPECT_EQ(runGame("--record '" + empty + "'", &said), 1) << said;
  EXPECT_EQ(readAll(empty).rfind("glossavo-recording", 0), 0u) << readAll(empty).substr(0, 40);
  std::remove(copy.c_str());
  std::remove(empty.c_str());
}
