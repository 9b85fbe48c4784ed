#pragma once
// Multimedia command strings: their error numbers and the parser that turns a string such as
// `open "my song.mp3" alias bgm` or `status bgm mode` into a command record.
#include <string>

#include "winshim.h"

// Error numbers returned by mciSendStringA, named after the Windows errors they stand for.
constexpr DWORD MCIERR_UNRECOGNIZED_KEYWORD = 259;     // a word the command does not take
constexpr DWORD MCIERR_UNRECOGNIZED_COMMAND = 261;     // the first word is no command
constexpr DWORD MCIERR_HARDWARE = 262;                 // no audio output on this machine
constexpr DWORD MCIERR_INVALID_DEVICE_NAME = 263;      // no device is open under that alias
constexpr DWORD MCIERR_MISSING_COMMAND_STRING = 267;   // null or blank command
constexpr DWORD MCIERR_PARAM_OVERFLOW = 268;           // the reply did not fit its buffer
constexpr DWORD MCIERR_MISSING_STRING_ARGUMENT = 269;  // "alias" or "type" with no word after it
constexpr DWORD MCIERR_MISSING_PARAMETER = 273;        // "status NAME" with no item
constexpr DWORD MCIERR_BAD_INTEGER = 270;              // "seek NAME to" a word that is no position
constexpr DWORD MCIERR_UNSUPPORTED_FUNCTION = 274;     // "seek NAME to" a time: only start and end
constexpr DWORD MCIERR_FILE_NOT_FOUND = 275;           // no such file, or not a regular file
constexpr DWORD MCIERR_CANNOT_USE_ALL = 279;           // "all" where one device is needed
constexpr DWORD MCIERR_DUPLICATE_ALIAS = 289;          // open under an alias that is taken
constexpr DWORD MCIERR_NO_CLOSING_QUOTE = 302;         // a quoted word that never ends
constexpr DWORD MCIERR_INVALID_FILE = 304;             // the file is there but cannot be decoded
constexpr DWORD MCIERR_MISSING_DEVICE_NAME = 336;      // a command with no device after it

enum class MciVerb { Open, Close, Play, Pause, Resume, Stop, Status, Seek };
enum class MciItem { None, Mode, Position, Length, Ready };

struct MciCommand {
  MciVerb verb = MciVerb::Open;
  std::string file;              // open: the file name as given, quotes removed
  std::string name;              // the alias acted on, folded to lower case ("all" for every device)
  bool repeat = false;           // play ... repeat
  MciItem item = MciItem::None;  // status ... item
  long seekTo = -1;              // seek ... to: 0 (start) or kSeekToEnd
};

constexpr long kSeekToEnd = -2;

// Fills `out` and returns 0, or returns an error number. Words are separated by blanks; a word
// in double quotes may hold blanks. Commands, keywords and aliases are case-insensitive.
// Accepted forms ("notify" may follow any of them and is ignored; there is no callback):
//   open FILE [type DEVICETYPE] [alias NAME]    (without an alias the device is named FILE)
//   play NAME [repeat]      pause NAME      resume NAME      stop NAME
//   close NAME | close all
//   status NAME mode|position|length|ready
//   seek NAME to start|end        (a time in milliseconds is refused as unsupported)
DWORD parse_mci_command(const char* text, MciCommand& out);

// Lower-cases the ASCII letters of a GBK string, leaving the two bytes of every Chinese
// character alone (their second byte may look like a Latin letter).
std::string fold_gbk_case(const std::string& text);
