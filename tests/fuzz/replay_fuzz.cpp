// A recording's reader and the replay's cursor on any bytes: the file is refused with a line and
// a reason, or replayed by a stand-in for the game asking its questions frame by frame, which
// ends with a report and never reads past what the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "recording.h"
#include "replay_cursor.h"

namespace {

constexpr int kMostFrames = 4000;
constexpr unsigned long long kCanvas = 0x0123456789abcdefULL;  // every frame's canvas, for the digests
constexpr int kBattleKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE};

int countLines(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The game's questions, in its order: the start screen reads at most two mouse messages a frame
// and ends on a release; a battle frame asks Esc, then the arrows and Space.
void playAlong(replay::Cursor& c) {
  int frames = 0;
  while (frames < kMostFrames) {
    replay::beginScene(c, Scene::start);
    replay::takeSeed(c);
    bool started = false;
    while (!started) {
      if (!replay::beginFrame(c, Scene::start) || ++frames > kMostFrames) return;
      for (int read = 0; read < 2; ++read)
        if (replay::answerMouseHit(c)) started = replay::answerMouseMsg(c).uMsg == WM_LBUTTONUP || started;
      replay::endFrame(c, frames % 7 != 0, kCanvas);
    }
    replay::beginScene(c, Scene::battle);
    replay::takeSeed(c);
    for (bool escape = false; !escape;) {
      if (!replay::beginFrame(c, Scene::battle) || ++frames > kMostFrames) return;
      escape = replay::answerKey(c, VK_ESCAPE) < 0;
      if (!escape)
        for (int vk : kBattleKeys) replay::answerKey(c, vk);
      replay::endFrame(c, true, kCanvas);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  recording::Header expected;
  expected.program = "1.0.0";
  expected.wordCount = 1300;
  expected.wordDigest = 0x0123456789abcdefULL;
  recording::Parsed parsed = recording::parse(text, expected);
  int lines = countLines(text);
  if (parsed.status != recording::Parsed::Status::complete &&
      (parsed.problem.empty() || parsed.problemLine < 1 || parsed.problemLine > lines))
    std::abort();
  if (parsed.status == recording::Parsed::Status::bad) return 0;
  int frame = 0;
  for (const recording::Event& e : parsed.events) {
    if (e.line < 4 || e.line > lines || recording::eventLine(e).empty()) std::abort();
    // The frames a replay runs follow from the lines: none far beyond the line before.
    if (e.frame - frame > recording::kMaxSilentFrames) std::abort();
    frame = e.frame;
  }

  replay::Cursor cursor = replay::begin(parsed, size % 2 == 0);
  playAlong(cursor);
  std::string report = replay::report(cursor);
  int status = replay::status(cursor);
  if (report.empty() || status < 0 || status > 2 || cursor.next > cursor.events.size()) std::abort();
  if (status == 2 && (cursor.problemLine > lines || cursor.cutLine > lines + 1)) std::abort();
  return 0;
}
