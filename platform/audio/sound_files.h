#pragma once
// Finding the file behind a sound or music name. Names arrive as GBK bytes, as the program
// holds them; the files live under their UTF-8 names.
#include <string>

namespace audio {

enum class FileLookup { Found, Missing, NotAFile };

// Looks the name up by its UTF-8 form, then by its bytes as given (a caller that already
// passes UTF-8). Only regular files count: a pipe or a device could block the reader forever.
FileLookup find_sound_file(const std::string& gbkName, std::string* path);

}  // namespace audio
