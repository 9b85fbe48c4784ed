// mciSendStringA on SDL2_mixer. Each alias holds one loaded track (Mix_Music); SDL_mixer has a
// single music channel, so playing one alias stops whichever other alias was playing.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "audio/audio_output.h"
#include "audio/mci_command.h"
#include "audio/sound_files.h"
#include "winshim.h"

namespace {

std::mutex mciMutex;
std::map<std::string, Mix_Music*> tracks;  // by folded alias
// The track last put on the music channel; it keeps its position after a stop or at its end.
Mix_Music* channelTrack = nullptr;
// SDL_mixer's own pause flag survives a halt, so the pause is tracked here.
bool channelPaused = false;
bool channelRepeats = false;  // the channel track was started with "repeat"
// A stopped track is held paused on the channel and reads "stopped": the next play goes on from
// exactly where it stopped, whatever the format (SDL_mixer 2.6 seeks WAV to whole seconds only).
bool channelStopped = false;
// Where a sought track starts at its next play, in seconds.
std::map<Mix_Music*, double> resumeAt;

bool is_sounding(Mix_Music* music) { return music == channelTrack && Mix_PlayingMusic(); }

long to_milliseconds(double seconds) { return seconds > 0 ? std::lround(seconds * 1000.0) : 0; }

// Writes the reply within `size` bytes, always terminated when there is room for anything.
DWORD write_reply(char* reply, UINT size, const std::string& text) {
  if (!reply) return 0;  // the caller wants no reply
  if (size == 0) return MCIERR_PARAM_OVERFLOW;
  size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
  return text.size() < size ? 0 : MCIERR_PARAM_OVERFLOW;
}

void close_track(std::map<std::string, Mix_Music*>::iterator it) {
  if (it->second == channelTrack) {
    Mix_HaltMusic();
    channelTrack = nullptr;
    channelPaused = false;
    channelStopped = false;
  }
  resumeAt.erase(it->second);
  Mix_FreeMusic(it->second);
  tracks.erase(it);
}

DWORD open_track(const MciCommand& cmd) {
  if (tracks.count(cmd.name)) return MCIERR_DUPLICATE_ALIAS;
  std::string path;
  if (audio::find_sound_file(cmd.file, &path) != audio::FileLookup::Found) {
    return MCIERR_FILE_NOT_FOUND;
  }
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (!music) return MCIERR_INVALID_FILE;
  tracks[cmd.name] = music;
  return 0;
}

std::string status_reply(Mix_Music* music, MciItem item) {
  switch (item) {
    case MciItem::Mode:
      if (!is_sounding(music) || channelStopped) return "stopped";
      return channelPaused ? "paused" : "playing";
    case MciItem::Position:
      if (!is_sounding(music) && resumeAt.count(music))
        return std::to_string(to_milliseconds(resumeAt[music]));
      return std::to_string(music == channelTrack ? to_milliseconds(Mix_GetMusicPosition(music)) : 0);
    case MciItem::Length: return std::to_string(to_milliseconds(Mix_MusicDuration(music)));
    case MciItem::Ready:
    case MciItem::None: break;
  }
  return "true";
}

// Puts the track on the music channel from `seconds` on (0: its beginning).
DWORD start_track(Mix_Music* music, bool repeat, double seconds) {
  int loops = repeat ? -1 : 1;
  int failed = seconds > 0 ? Mix_FadeInMusicPos(music, loops, 0, seconds) : Mix_PlayMusic(music, loops);
  if (failed != 0) return MCIERR_INVALID_FILE;
  channelTrack = music;
  channelPaused = false;
  channelStopped = false;
  channelRepeats = repeat;
  resumeAt.erase(music);
  return 0;
}

DWORD run(const MciCommand& cmd, char* reply, UINT replySize) {
  if (cmd.verb == MciVerb::Open) return open_track(cmd);
  if (cmd.verb == MciVerb::Close && cmd.name == "all") {
    while (!tracks.empty()) close_track(tracks.begin());
    return 0;
  }
  auto it = tracks.find(cmd.name);
  if (it == tracks.end()) return MCIERR_INVALID_DEVICE_NAME;
  Mix_Music* music = it->second;

  switch (cmd.verb) {
    case MciVerb::Close: close_track(it); return 0;
    case MciVerb::Play:
      // A paused or stopped track goes on where it was; a playing one just keeps playing; any
      // of them starts looping from where it is when "repeat" is asked for now (through the
      // decoder's seek). A sought track starts where it was sought to; anything else (a track
      // that ran out, one never played) from the beginning.
      if (is_sounding(music)) {
        if (cmd.repeat && !channelRepeats) return start_track(music, true, Mix_GetMusicPosition(music));
        if (channelPaused || channelStopped) Mix_ResumeMusic();
        channelPaused = false;
        channelStopped = false;
        return 0;
      }
      return start_track(music, cmd.repeat, resumeAt.count(music) ? resumeAt[music] : 0);
    case MciVerb::Pause:
      if (is_sounding(music) && !channelPaused && !channelStopped) {
        Mix_PauseMusic();
        channelPaused = true;
      }
      return 0;
    case MciVerb::Resume:
      if (is_sounding(music) && channelPaused) {
        Mix_ResumeMusic();
        channelPaused = false;
      }
      return 0;
    case MciVerb::Stop:
      if (is_sounding(music) && !channelStopped) {
        if (!channelPaused) Mix_PauseMusic();
        channelStopped = true;
      }
      if (music == channelTrack) channelPaused = false;
      return 0;
    case MciVerb::Seek:
      // Seeking stops the track, as on Windows; the next play starts at the start or the end.
      if (is_sounding(music)) Mix_HaltMusic();
      if (music == channelTrack) channelPaused = channelStopped = false;
      resumeAt[music] = cmd.seekTo == kSeekToEnd ? Mix_MusicDuration(music) : 0;
      return 0;
    case MciVerb::Status: return write_reply(reply, replySize, status_reply(music, cmd.item));
    case MciVerb::Open: break;
  }
  return 0;
}

}  // namespace

DWORD mciSendStringA(const char* command, char* reply, UINT replySize, HWND /*callback*/) {
  // A failed command leaves an empty reply rather than whatever the buffer held.
  if (reply && replySize > 0) reply[0] = '\0';
  MciCommand cmd;
  DWORD error = parse_mci_command(command, cmd);
  if (error) return error;
  if (!audio::open_output()) return MCIERR_HARDWARE;
  std::lock_guard<std::mutex> lock(mciMutex);
  return run(cmd, reply, replySize);
}
