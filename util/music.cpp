// Background music through multimedia command strings under the alias "bgm", and sound
// effects through PlaySoundA. The layer keeps no state: the platform holds the open track.
#include <cstdlib>
#include <cstring>

#include "easyxex.h"

namespace {

constexpr int kCommandSize = 256;  // "open " + name + " alias bgm" + zero: names up to 240
constexpr int kReplySize = 32;

DWORD send(const char* command) { return mciSendStringA(command, nullptr, 0, nullptr); }

// The reply to a status query, in a zeroed 32-byte buffer: empty when the query fails.
struct Reply {
  char text[kReplySize];
};

Reply query(const char* command) {
  Reply reply{};
  std::memset(reply.text, 0, sizeof reply.text);
  mciSendStringA(command, reply.text, kReplySize, nullptr);
  return reply;
}

bool mode_is(const char* mode) { return std::strcmp(query("status bgm mode").text, mode) == 0; }

}  // namespace

DWORD play_music(const char* file, bool repeat) {
  if (!file) file = "";
  // The command buffer has no room for a longer name: send nothing and keep the current track.
  if (std::strlen(file) > size_t(MUSIC_MAX_FILE_NAME)) return MUSIC_NAME_TOO_LONG;
  char command[kCommandSize];
  std::memset(command, 0, sizeof command);
  std::strcpy(command, "open ");
  std::strcat(command, file);
  std::strcat(command, " alias bgm");
  send("close bgm");
  send(command);
  return send(repeat ? "play bgm repeat" : "play bgm");
}

DWORD pause_music() { return send("pause bgm"); }
DWORD resume_music() { return send("resume bgm"); }
DWORD stop_music() { return send("stop bgm"); }

bool music_is_playing() { return mode_is("playing"); }
bool music_is_pause() { return mode_is("paused"); }
bool music_is_stop() { return mode_is("stopped"); }

int music_position() { return std::atoi(query("status bgm position").text); }
int music_length() { return std::atoi(query("status bgm length").text); }

BOOL play_sound(const char* file, bool loop) {
  return PlaySoundA(file, nullptr, loop ? SND_FILENAME | SND_LOOP | SND_ASYNC : SND_FILENAME | SND_ASYNC);
}

BOOL stop_sound() { return PlaySoundA(nullptr, nullptr, SND_FILENAME); }
