// Every test process writes its files into a folder of its own, made when the tests start and
// removed when they end: testing::TempDir() names it (through TEST_TMPDIR), so two runs at once
// (ctest -j, two worktrees) never meet in a file of the same name.
#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

class OwnTempFolder : public testing::Environment {
 public:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glossavo-tests-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("cannot make the tests' own folder");
      std::abort();
    }
    folder_ = pattern;
    setenv("TEST_TMPDIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (!folder_.empty()) nftw(folder_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }

 private:
  std::string folder_;
};

testing::Environment* const kOwnTempFolder = testing::AddGlobalTestEnvironment(new OwnTempFolder);

}  // namespace
