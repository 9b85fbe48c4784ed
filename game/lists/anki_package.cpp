// The package is read in memory: the zip through libzip, the collection through SQLite's
// in-memory database, never a file of our own on the disk. The collection is limited in size
// once unpacked, so a zip bomb is refused.
#include "lists/anki_package.h"

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include "messages.h"

namespace lists {

namespace {

constexpr size_t kMaxCollectionBytes = 128u << 20;
constexpr size_t kMaxNotes = 500000;  // as many as the longest text list has lines

bool readEntry(zip_t* archive, zip_int64_t index, std::string& out, std::string& error) {
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &info) != 0 ||
      !(info.valid & ZIP_STAT_SIZE) || info.size > kMaxCollectionBytes) {
    error = tr("the Anki package's collection is too large or damaged");
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    error = tr("the Anki package's collection cannot be unpacked");
    return false;
  }
  out.assign(static_cast<size_t>(info.size), '\0');
  zip_int64_t got = info.size == 0 ? 0 : zip_fread(file, &out[0], info.size);
  zip_fclose(file);
  if (got < 0 || static_cast<zip_uint64_t>(got) != info.size) {
    error = tr("the Anki package's collection cannot be unpacked");
    return false;
  }
  return true;
}

bool unpackZstd(const std::string& packed, std::string& out, std::string& error) {
  ZSTD_DStream* stream = ZSTD_createDStream();
  ZSTD_initDStream(stream);
  ZSTD_inBuffer in{packed.data(), packed.size(), 0};
  out.clear();
  std::string buffer(ZSTD_DStreamOutSize(), '\0');
  bool ok = true;
  while (in.pos < in.size) {
    ZSTD_outBuffer chunk{&buffer[0], buffer.size(), 0};
    size_t result = ZSTD_decompressStream(stream, &chunk, &in);
    if (ZSTD_isError(result) || out.size() + chunk.pos > kMaxCollectionBytes) {
      ok = false;
      break;
    }
    out.append(buffer.data(), chunk.pos);
    if (result == 0 && in.pos == in.size) break;
  }
  ZSTD_freeDStream(stream);
  if (!ok) error = tr("the Anki package's collection is too large or damaged");
  return ok;
}

bool readNotes(std::string& database, std::vector<AnkiNote>& notes, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    error = tr("the Anki package's collection cannot be opened");
    return false;
  }
  // SQLite reads the bytes where they are; READONLY keeps it from writing to them.
  int status = sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(&database[0]),
                                   static_cast<sqlite3_int64>(database.size()),
                                   static_cast<sqlite3_int64>(database.size()), SQLITE_DESERIALIZE_READONLY);
  sqlite3_stmt* query = nullptr;
  if (status == SQLITE_OK)
    status = sqlite3_prepare_v2(db, "SELECT flds FROM notes ORDER BY id", -1, &query, nullptr);
  if (status != SQLITE_OK) {
    sqlite3_finalize(query);
    sqlite3_close(db);
    error = tr("the Anki package holds no collection of notes the game can read");
    return false;
  }
  while ((status = sqlite3_step(query)) == SQLITE_ROW) {
    if (notes.size() >= kMaxNotes) {
      status = SQLITE_TOOBIG;
      break;
    }
    const unsigned char* text = sqlite3_column_text(query, 0);
    std::string fields = text ? reinterpret_cast<const char*>(text) : "";
    size_t unit = fields.find('\x1f');
    AnkiNote note;
    note.front = fields.substr(0, unit);
    if (unit != std::string::npos)
      note.back = fields.substr(unit + 1, fields.find('\x1f', unit + 1) - unit - 1);
    notes.push_back(note);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  if (status != SQLITE_DONE) {
    error = status == SQLITE_TOOBIG ? tr("the Anki package holds more notes than a word list may have")
                                    : tr("the Anki package's collection is damaged");
    return false;
  }
  return true;
}

}  // namespace

bool looksLikeZip(const std::string& bytes) { return bytes.compare(0, 4, "PK\x03\x04", 4) == 0; }

bool readAnkiPackage(const std::string& bytes, std::vector<AnkiNote>& notes, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
  zip_error_fini(&zipError);
  if (archive == nullptr) {
    if (source) zip_source_free(source);
    error = tr("the file is a damaged zip archive, not an Anki package");
    return false;
  }
  // The newest form first: a package from newer Anki also holds an old collection that only
  // says to update Anki.
  std::string database;
  bool found = false, ok = true;
  for (const char* name : {"collection.anki21b", "collection.anki21", "collection.anki2"}) {
    zip_int64_t index = zip_name_locate(archive, name, 0);
    if (index < 0) continue;
    found = true;
    std::string packed;
    ok = readEntry(archive, index, packed, error);
    if (ok && std::string(name) == "collection.anki21b")
      ok = unpackZstd(packed, database, error);
    else
      database.swap(packed);
    break;
  }
  zip_discard(archive);
  if (!found) {
    error = tr("the zip archive holds no Anki collection: it is no Anki package");
    return false;
  }
  return ok && readNotes(database, notes, error);
}

}  // namespace lists
