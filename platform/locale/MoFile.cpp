/*
 * Reads a gettext MO file into a map from original to translated text. Load fetches the bytes;
 * Parse checks the header, then walks two parallel tables, pairing entry i of one with entry i of
 * the other. Reader handles byte order and bounds, and a failed call leaves the map empty.
 */
#include "locale/MoFile.h"

#include <RegularFile.h>

namespace platform {

namespace {

const uint32 kMagic = 0x950412de;
const uint32 kSwappedMagic = 0xde120495;

class Reader {
 public:
  Reader(const std::string& bytes, bool swapped) : fBytes(bytes), fSwapped(swapped) {}

  bool Word(size_t offset, uint32* value) const
  {
    // The subtraction comes after the size test, so the unsigned difference cannot wrap.
    if (offset > fBytes.size() || fBytes.size() - offset < 4)
      return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(fBytes.data() + offset);
    uint32 little = uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
    uint32 big = uint32(p[3]) | uint32(p[2]) << 8 | uint32(p[1]) << 16 | uint32(p[0]) << 24;
    *value = fSwapped ? big : little;
    return true;
  }

  // The string of table entry index (length, offset), up to its first zero byte.
  bool String(uint32 table, uint32 index, std::string* out) const
  {
    // Entries are 8 bytes each; 64-bit arithmetic keeps a large table offset or index from
    // wrapping back into the file.
    uint64 entry = uint64(table) + uint64(index) * 8;
    uint32 length, offset;
    if (entry > fBytes.size() || !Word(entry, &length) || !Word(entry + 4, &offset))
      return false;
    if (offset > fBytes.size() || fBytes.size() - offset < length)
      return false;
    std::string whole = fBytes.substr(offset, length);
    *out = whole.substr(0, whole.find('\0'));
    return true;
  }

 private:
  const std::string& fBytes;
  bool fSwapped;
};

}  // namespace

status_t MoFile::Parse(const std::string& bytes, std::unordered_map<std::string, std::string>* strings)
{
  strings->clear();
  if (bytes.size() < 20)
    return B_BAD_DATA;
  // The magic tells the byte order the file was written in; words are read accordingly.
  Reader little(bytes, false);
  uint32 magic;
  // Cannot fail after the size check. Bytes de 12 04 95 read as kMagic, the reverse order as
  // kSwappedMagic.
  little.Word(0, &magic);
  if (magic != kMagic && magic != kSwappedMagic)
    return B_BAD_DATA;
  Reader reader(bytes, magic == kSwappedMagic);
  uint32 revision, count, originals, translations;
  if (!reader.Word(4, &revision) || !reader.Word(8, &count) || !reader.Word(12, &originals) ||
      !reader.Word(16, &translations))
    return B_BAD_DATA;
  // Only the high half counts: 0x00010001 passes, 0x00020000 is refused.
  if ((revision >> 16) > 1)
    return B_BAD_DATA;
  // Refuses an impossible count before looping: in 100 bytes, 13 entries would need 104.
  if (uint64(count) * 8 > bytes.size())
    return B_BAD_DATA;
  for (uint32 i = 0; i < count; i++) {
    std::string original, translation;
    if (!reader.String(originals, i, &original) || !reader.String(translations, i, &translation)) {
      strings->clear();
      return B_BAD_DATA;
    }
    // The empty original carries the file's own header entry, not a text to translate; of repeated
    // originals emplace keeps the first.
    if (!original.empty())
      strings->emplace(std::move(original), std::move(translation));
  }
  return B_OK;
}

status_t MoFile::Load(const char* path, std::unordered_map<std::string, std::string>* strings)
{
  strings->clear();
  std::string bytes;
  status_t status = read_regular_file(path, kCatalogFileLimit, &bytes);
  if (status != B_OK)
    return status;
  return Parse(bytes, strings);
}

}  // namespace platform
