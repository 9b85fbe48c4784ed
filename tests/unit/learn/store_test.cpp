// The learner's store: its faults leave the file as it was and the game without saving; two games
// of one learner both save; what is handed to the writer is committed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "store.h"
#include "writer.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class Store : public testing::Test {
 protected:
  std::string folder;
  std::string path;
  void SetUp() override {
    char name[] = "/tmp/glossavo-store-XXXXXX";
    folder = mkdtemp(name);
    path = folder + "/glossavo/progress.sqlite";
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  // A store with one learner who has answered one pair right.
  void makeStore() {
    learn::Store store;
    std::string reason;
    ASSERT_TRUE(learn::openStore(path, "ada", true, store, reason)) << reason;
    learn::Batch batch;
    batch.pairs.push_back(oneRightHit());
    ASSERT_TRUE(learn::writeBatch(store, batch, reason)) << reason;
    learn::closeStore(store);
  }
  static learn::PairChange oneRightHit() {
    learn::PairChange c;
    c.list = "built-in";
    c.english = "apple";
    c.gloss = "\xe8\x8b\xb9\xe6\x9e\x9c";
    c.rightHits = 1;
    c.seen = 1800000000;
    return c;
  }
  int rightHits(const std::string& learner) {
    learn::Store store;
    std::string reason;
    EXPECT_TRUE(learn::openStore(path, learner, false, store, reason)) << reason;
    learn::PairMap pairs;
    EXPECT_TRUE(learn::loadPairs(store, "built-in", pairs, reason)) << reason;
    learn::closeStore(store);
    return pairs.empty() ? 0 : pairs.begin()->second.rightHits;
  }
};

// Runs `body` in a child process and returns its exit status.
template <typename Body>
int inChild(Body body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(Store, ABadFileIsRefusedAndLeftByteForByte) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text file", "apple,\xe8\x8b\xb9\xe6\x9e\x9c\n"},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"an SQLite header over garbage", std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/glossavo'").c_str()), 0);
    writeAll(path, c.bytes);
    learn::Store store;
    std::string reason;
    EXPECT_FALSE(learn::openStore(path, "ada", true, store, reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(store.db, nullptr);
    EXPECT_EQ(readAll(path), c.bytes) << c.what << ": " << reason;
  }
}

TEST_F(Store, ANewerSchemaAndAFolderInItsPlaceAreRefused) {
  makeStore();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 99", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  const std::string before = readAll(path);
  learn::Store store;
  std::string reason;
  EXPECT_FALSE(learn::openStore(path, "ada", true, store, reason));
  EXPECT_NE(reason.find("newer"), std::string::npos) << reason;
  EXPECT_EQ(readAll(path), before);

  const std::string elsewhere = folder + "/dir/progress.sqlite";
  ASSERT_EQ(mkdir((folder + "/dir").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  EXPECT_FALSE(learn::openStore(elsewhere, "ada", true, store, reason));
  EXPECT_NE(reason.find("folder"), std::string::npos) << reason;
  struct stat info {};
  EXPECT_TRUE(stat(elsewhere.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

TEST_F(Store, AStoreOfTheFirstSchemaMovesOnWithItsPairsAndMuteIsRemembered) {
  makeStore();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE learners DROP COLUMN muted; PRAGMA user_version = 1", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  learn::Store store;
  std::string reason;
  ASSERT_TRUE(learn::openStore(path, "ada", true, store, reason)) << reason;
  EXPECT_FALSE(store.muted);
  learn::Batch batch;
  batch.muted = 1;
  ASSERT_TRUE(learn::writeBatch(store, batch, reason)) << reason;
  learn::closeStore(store);

  EXPECT_EQ(rightHits("ada"), 1);
  ASSERT_TRUE(learn::openStore(path, "ada", false, store, reason)) << reason;
  EXPECT_TRUE(store.muted);
  learn::closeStore(store);
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), learn::kSchemaVersion);
  sqlite3_finalize(version);
  sqlite3_close(db);
}

TEST_F(Store, AReadOnlyHomeGivesAReason) {
  // Root writes anywhere: the child gives up root first.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  int status = inChild([&] {
    if (geteuid() == 0 && setuid(65534) != 0) return 3;
    learn::Store store;
    std::string reason;
    if (learn::openStore(path, "ada", true, store, reason)) return 1;
    return reason.find("folder") != std::string::npos ? 0 : 2;
  });
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(status, 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(Store, AStoreLockedByAnotherProgramIsLeftAlone) {
  makeStore();
  const std::string before = readAll(path);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  learn::Store store;
  std::string reason;
  EXPECT_FALSE(learn::openStore(path, "bob", true, store, reason));  // after the busy timeout
  EXPECT_NE(reason.find("another program"), std::string::npos) << reason;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(readAll(path), before);
  EXPECT_EQ(rightHits("ada"), 1);
}

TEST_F(Store, AFullDiskStopsTheWritesAndKeepsTheFile) {
  makeStore();
  const std::string before = readAll(path);
  // The file size limit stands in for a full disk: nothing may grow past what is there now.
  int status = inChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size())};
    setrlimit(RLIMIT_FSIZE, &limit);
    learn::Store store;
    std::string reason;
    if (!learn::openStore(path, "ada", true, store, reason)) return 0;  // refused at once: fine too
    learn::Batch batch;
    for (int i = 0; i < 2000; ++i) {
      learn::PairChange c = oneRightHit();
      c.english = "word" + std::to_string(i) + std::string(200, 'x');
      batch.pairs.push_back(c);
    }
    bool wrote = learn::writeBatch(store, batch, reason);
    learn::closeStore(store);
    return wrote ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readAll(path), before);
  EXPECT_EQ(rightHits("ada"), 1);
}

TEST_F(Store, TwoGamesOfOneLearnerAtOnceBothSave) {
  makeStore();
  auto game = [&] {
    learn::Store store;
    std::string reason;
    if (!learn::openStore(path, "ada", true, store, reason)) return 1;
    for (int i = 0; i < 100; ++i) {
      learn::Batch batch;
      batch.pairs.push_back(oneRightHit());
      if (!learn::writeBatch(store, batch, reason)) return 2;
    }
    learn::closeStore(store);
    return 0;
  };
  pid_t first = fork();
  if (first == 0) _exit(game());
  int second = game();
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(rightHits("ada"), 201);
}

TEST_F(Store, TheWriterCommitsWhatItWasHandedAndTheLevelIsRemembered) {
  makeStore();
  int status = inChild([&] {
    learn::Store store;
    std::string reason;
    if (!learn::openStore(path, "ada", true, store, reason)) return 1;
    learn::startWriter(store);
    for (int i = 0; i < 50; ++i) learn::submit(oneRightHit());
    learn::submitLevel(1);
    learn::drainWriter();
    _exit(0);  // as kill -9 would: no destructor, no exit handler
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(rightHits("ada"), 51);
  learn::Store store;
  std::string reason;
  ASSERT_TRUE(learn::openStore(path, "ada", false, store, reason)) << reason;
  EXPECT_EQ(store.level, 1);
  learn::closeStore(store);
}

TEST_F(Store, ProgressNeverCreatesAStore) {
  learn::Store store;
  std::string reason;
  EXPECT_FALSE(learn::openStore(path, "ada", false, store, reason));
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  makeStore();
  EXPECT_FALSE(learn::openStore(path, "nobody", false, store, reason));
  EXPECT_NE(reason.find("nobody"), std::string::npos) << reason;
}
}  // namespace
