#include "audio/sound_files.h"

#include <iconv.h>
#include <sys/stat.h>


namespace audio {

std::string gbk_to_utf8(const std::string& gbk) {
  bool ascii = true;
  for (unsigned char c : gbk) ascii = ascii && c < 0x80;
  if (ascii) return gbk;

  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
  std::string in = gbk;
  // A GBK character (two bytes) becomes at most three UTF-8 bytes; an ASCII byte stays one.
  std::string out(in.size() * 2 + 4, '\0');
  char* src = &in[0];
  size_t srcLeft = in.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return gbk;
  out.resize(out.size() - dstLeft);
  return out;
}

static FileLookup lookup(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return FileLookup::Missing;
  return S_ISREG(info.st_mode) ? FileLookup::Found : FileLookup::NotAFile;
}

FileLookup find_sound_file(const std::string& gbkName, std::string* path) {
  // A name with an embedded zero cannot be a file name.
  if (gbkName.find('\0') != std::string::npos) return FileLookup::Missing;
  std::string utf8 = gbk_to_utf8(gbkName);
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
