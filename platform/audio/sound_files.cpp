// Finding the file behind a sound or music name: its UTF-8 form first, then its raw bytes.
#include "audio/sound_files.h"

#include <sys/stat.h>

#include "core/gbk.h"

namespace audio {

static FileLookup lookup(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return FileLookup::Missing;
  return S_ISREG(info.st_mode) ? FileLookup::Found : FileLookup::NotAFile;
}

FileLookup find_sound_file(const std::string& gbkName, std::string* path) {
  // A name with an embedded zero cannot be a file name.
  if (gbkName.find('\0') != std::string::npos) return FileLookup::Missing;
  std::string utf8 = core::gbk_to_utf8(gbkName.c_str());
  FileLookup result = lookup(utf8);
  if (result == FileLookup::Found) {
    *path = utf8;
    return result;
  }
  if (utf8 != gbkName && lookup(gbkName) == FileLookup::Found) {
    *path = gbkName;
    return FileLookup::Found;
  }
  return result;
}

}  // namespace audio
