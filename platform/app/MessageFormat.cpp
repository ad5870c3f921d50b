/*
 * Converts messages to and from a little-endian byte form and turns codes and items into text. A
 * message is written as a header, then for each field its description followed by its items; Parse
 * reads in the same order, so a change on one side needs a matching change on the other. Parse
 * works on a local message, recursing through ValidItemAt for nested ones, and touches the
 * caller's object only after the whole buffer has passed. Messengers of this team gain its bus
 * address when written for the wire and lose it again when read back.
 */
#include "app/MessageFormat.h"

#include <Message.h>
#include <OS.h>

#include <cctype>
#include <cinttypes>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "app/RemoteTransport.h"

namespace BPrivate {

namespace {

constexpr char kMagic[4] = {'C', 'L', 'V', 'M'};
// Header flags are combined by OR: a reply whose source is waiting carries 0x1 | 0x2 = 0x3. Parse
// refuses other bits, so a new flag must also go into its mask.
constexpr uint16 kHeaderIsReply = 0x1;
constexpr uint16 kHeaderSourceWaiting = 0x2;
constexpr uint8 kFieldFixedSize = 0x1;

// Reads little-endian values, failing (and staying failed) at the first byte past the end.
class Reader {
 public:
  Reader(const char* data, size_t size) : fData(reinterpret_cast<const uint8*>(data)), fSize(size) {}

  // Gives a pointer into the caller's buffer, not a copy, so it lives only as long as that buffer.
  bool Bytes(size_t count, const char** out)
  {
    // fPos never passes fSize, so the subtraction cannot wrap, while fPos + count could for a huge
    // count. With fSize 10 and fPos 8, a count of 3 fails and the position stays at 8.
    if (!fGood || count > fSize - fPos)
      return fGood = false;
    *out = reinterpret_cast<const char*>(fData + fPos);
    fPos += count;
    return true;
  }
  bool U8(uint8* value)
  {
    const char* p;
    if (!Bytes(1, &p))
      return false;
    *value = static_cast<uint8>(p[0]);
    return true;
  }
  // The low byte comes first: 34 12 gives 0x1234. Going through uint8 keeps a byte above 0x7f from
  // being sign-extended over the other half.
  bool U16(uint16* value)
  {
    const char* p;
    if (!Bytes(2, &p))
      return false;
    *value = static_cast<uint16>(static_cast<uint8>(p[0]) | static_cast<uint8>(p[1]) << 8);
    return true;
  }
  bool U32(uint32* value)
  {
    const char* p;
    if (!Bytes(4, &p))
      return false;
    *value = 0;
    // Starts at the last, highest byte and shifts it up: 01 02 00 00 gives 0x201, or 513.
    for (int i = 3; i >= 0; i--) *value = *value << 8 | static_cast<uint8>(p[i]);
    return true;
  }
  bool I32(int32* value)
  {
    uint32 raw;
    if (!U32(&raw))
      return false;
    *value = static_cast<int32>(raw);
    return true;
  }
  // False after a failed read as well as with bytes left over, so one call at the end covers both.
  bool AtEnd() const { return fGood && fPos == fSize; }

 private:
  const uint8* fData;
  size_t fSize;
  size_t fPos = 0;
  bool fGood = true;
};

// Reads three ids, a length and that many bytes of bus address. The length is capped before 16 is
// added to it, and Bytes still checks it against what is left, since available may be the size of
// a whole message. On failure the address may be partly filled, so callers read into a local one.
bool ReadMessenger(Reader& reader, size_t available, messenger_address* address)
{
  uint32 length;
  const char* bus;
  if (!reader.I32(&address->team) || !reader.I32(&address->looper) || !reader.I32(&address->handler) ||
      !reader.U32(&length) || length > MessageFormat::kMaxBusAddress || length + 16 > available ||
      !reader.Bytes(length, &bus))
    return false;
  // A NUL inside would make the address look shorter as a C string than its stated length.
  if (memchr(bus, '\0', length) != nullptr)
    return false;
  address->bus.SetTo(bus, static_cast<int32>(length));
  // Our own address, read back: the target is local.
  if (address->team == current_team() && (length == 0 || address->bus == remote_transport()->BusAddress()))
    address->bus = "";
  return true;
}

// Length limits and NULs are checked here; uniqueness needs the other fields and is checked in
// Parse.
bool ValidName(const char* name, size_t length)
{
  return length > 0 && length <= B_FIELD_NAME_LENGTH && memchr(name, '\0', length) == nullptr;
}

}  // namespace

void MessageFormat::Writer::U16(uint16 value)
{
  U8(value & 0xff);
  U8(value >> 8);
}

void MessageFormat::Writer::U32(uint32 value)
{
  for (int i = 0; i < 4; i++) U8(static_cast<uint8>(value >> (8 * i)));
}

// Written without a length prefix, as the header expects; Item adds one for messengers held in
// fields.
void MessageFormat::Writer::Messenger(const messenger_address& address)
{
  fOut->append(EncodeMessenger(address, true));
}

// Must come first, and fieldCount must match the fields that follow, because Parse reads exactly
// that many and then demands the end of the buffer. Without a bus address the header takes 4 + 2 +
// 2 + 4 + 4 + 16 + 4 = 36 bytes.
void MessageFormat::Writer::Header(uint32 what, bool isReply, bool sourceWaiting, int32 specifier,
                                   const messenger_address& replyTo, uint32 fieldCount)
{
  fOut->append(kMagic, 4);
  U16(kVersion);
  U16((isReply ? kHeaderIsReply : 0) | (sourceWaiting ? kHeaderSourceWaiting : 0));
  U32(what);
  U32(static_cast<uint32>(specifier));
  Messenger(replyTo);
  U32(fieldCount);
}

// The name's length goes into a single byte, so the name must be no longer than 255 bytes. Exactly
// itemCount calls of Item have to follow.
void MessageFormat::Writer::Field(type_code type, bool fixedSize, const std::string& name, uint32 itemCount)
{
  U32(type);
  U8(fixedSize ? kFieldFixedSize : 0);
  U8(static_cast<uint8>(name.size()));
  fOut->append(name);
  U32(itemCount);
}

void MessageFormat::Writer::Item(type_code type, const std::string& item)
{
  if (type == B_MESSENGER_TYPE) {
    messenger_address address;
    if (DecodeMessenger(item, &address) == B_OK) {
      // Encoding again may lengthen the item by our bus address, so the size prefix comes from the
      // new bytes, not from the stored item.
      std::string wire = EncodeMessenger(address, true);
      U32(static_cast<uint32>(wire.size()));
      fOut->append(wire);
      return;
    }
  }
  if (type == B_MESSAGE_TYPE && remote_transport()->BusAddress()[0] != '\0') {
    // Messengers inside were encoded when the message was added; give them our address now.
    BMessage nested;
    std::string wire;
    if (nested.Unflatten(item.data(), static_cast<ssize_t>(item.size())) == B_OK &&
        nested.Flatten(&wire) == B_OK) {
      U32(static_cast<uint32>(wire.size()));
      fOut->append(wire);
      return;
    }
  }
  // Also reached by messengers and nested messages that could not be decoded; their stored bytes
  // go out unchanged.
  U32(static_cast<uint32>(item.size()));
  fOut->append(item);
}

// Gives 16 bytes plus the bus address: 16 for an empty one, 22 for one of six bytes. With forWire
// false, a local messenger keeps its empty address.
std::string MessageFormat::EncodeMessenger(const messenger_address& address, bool forWire)
{
  BString bus = address.bus;
  if (forWire && bus.IsEmpty() && address.team == current_team())
    bus = remote_transport()->BusAddress();
  std::string out;
  Writer writer(&out);
  // Capped at the limit that ReadMessenger enforces on the length.
  uint32 length = static_cast<uint32>(min_c<int32>(bus.Length(), kMaxBusAddress));
  for (int32 value : {address.team, address.looper, address.handler, static_cast<int32>(length)}) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<char>(static_cast<uint32>(value) >> (8 * i)));
  }
  out.append(bus.String(), length);
  return out;
}

// The item must hold one messenger and nothing more, and the output is set only on success.
status_t MessageFormat::DecodeMessenger(const std::string& item, messenger_address* address)
{
  Reader reader(item.data(), item.size());
  messenger_address parsed;
  if (!ReadMessenger(reader, item.size(), &parsed) || !reader.AtEnd())
    return B_BAD_DATA;
  *address = parsed;
  return B_OK;
}

// Bytes per item, or 0 when the type does not dictate a size. Adding a type here also makes Parse
// demand the fixed flag and this exact size for it.
size_t MessageFormat::FixedSize(type_code type)
{
  switch (type) {
    case B_BOOL_TYPE:
    case B_CHAR_TYPE:
    case B_INT8_TYPE:
    case B_UINT8_TYPE:
      return 1;
    case B_INT16_TYPE:
    case B_UINT16_TYPE:
      return 2;
    case B_INT32_TYPE:
    case B_UINT32_TYPE:
    case B_FLOAT_TYPE:
    case B_RGB_COLOR_TYPE:
      return 4;
    case B_INT64_TYPE:
    case B_UINT64_TYPE:
    case B_DOUBLE_TYPE:
    case B_POINTER_TYPE:
    case B_POINT_TYPE:
    case B_TIME_TYPE:
    case B_SIZE_T_TYPE:
      return 8;
    case B_RECT_TYPE:
      return 16;
    default:
      return 0;
  }
}

bool MessageFormat::IsKnownVariable(type_code type)
{
  return type == B_STRING_TYPE || type == B_MESSAGE_TYPE || type == B_MESSENGER_TYPE;
}

static bool ValidItemAt(type_code type, const char* data, size_t size, int32 depth)
{
  size_t fixed = MessageFormat::FixedSize(type);
  // The size test comes first so that data[0] is read only when the byte exists. A bool must be 0
  // or 1.
  if (fixed > 0)
    return size == fixed && (type != B_BOOL_TYPE || static_cast<uint8>(data[0]) <= 1);
  switch (type) {
    case B_STRING_TYPE:
      return size > 0 && data[size - 1] == '\0';
    case B_MESSENGER_TYPE: {
      messenger_address address;
      return MessageFormat::DecodeMessenger(std::string(data, size), &address) == B_OK;
    }
    case B_MESSAGE_TYPE: {
      BMessage nested;
      // Parsed just to check it; the result is dropped and the field keeps the bytes. The depth
      // grows by one per level, which lets Parse stop endless nesting.
      return MessageFormat::Parse(data, size, depth + 1, &nested) == B_OK;
    }
    default:
      return true;
  }
}

// Null data passes this first test only with size 0; the type's own rule still applies, so an
// empty item is no valid string, which needs its NUL.
bool MessageFormat::IsValidItem(type_code type, const void* data, size_t size)
{
  if (type == 0 || type == B_ANY_TYPE || (data == nullptr && size > 0))
    return false;
  return ValidItemAt(type, static_cast<const char*>(data), size, 0);
}

status_t MessageFormat::Parse(const char* buffer, size_t size, int32 depth, BMessage* message)
{
  // Bounds the recursion through ValidItemAt, so a deeply nested buffer cannot use up the stack.
  if (depth >= kMaxDepth)
    return B_BAD_DATA;
  Reader reader(buffer, size);
  const char* magic;
  uint16 version, flags;
  uint32 what, fieldCount;
  int32 specifier;
  messenger_address replyTo;
  // The order matters: each || stops at the first failure, so magic and version are compared only
  // after they have been read.
  if (!reader.Bytes(4, &magic) || memcmp(magic, kMagic, 4) != 0 || !reader.U16(&version) ||
      version != kVersion || !reader.U16(&flags) || (flags & ~(kHeaderIsReply | kHeaderSourceWaiting)) != 0 ||
      !reader.U32(&what) || !reader.I32(&specifier) || !ReadMessenger(reader, size, &replyTo) ||
      !reader.U32(&fieldCount))
    return B_BAD_DATA;

  BMessage parsed(what);
  // The views point into the buffer rather than into parsed.fFields, so they stay valid while that
  // vector grows.
  std::unordered_set<std::string_view> names;
  for (uint32 f = 0; f < fieldCount; f++) {
    uint32 type, itemCount;
    uint8 fieldFlags, nameLength;
    const char* name;
    if (!reader.U32(&type) || type == 0 || type == B_ANY_TYPE || !reader.U8(&fieldFlags) ||
        (fieldFlags & ~kFieldFixedSize) != 0 || !reader.U8(&nameLength) || !reader.Bytes(nameLength, &name) ||
        !ValidName(name, nameLength) || !reader.U32(&itemCount) || itemCount == 0)
      return B_BAD_DATA;
    bool fixedSize = (fieldFlags & kFieldFixedSize) != 0;
    // Types with a set size must carry the fixed flag, and strings, messages and messengers must
    // not. Other types may do either.
    if ((FixedSize(type) > 0 && !fixedSize) || (IsKnownVariable(type) && fixedSize))
      return B_BAD_DATA;
    // A set, not a scan of the fields so far: a peer's message with many fields stays linear.
    if (!names.emplace(name, nameLength).second)
      return B_BAD_DATA;
    parsed.fFields.push_back(BMessage::Field{std::string(name, nameLength), type, fixedSize, {}});
    // Items are read one by one, so a huge count runs out of buffer before it costs memory.
    for (uint32 i = 0; i < itemCount; i++) {
      uint32 itemSize;
      const char* item;
      if (!reader.U32(&itemSize) || !reader.Bytes(itemSize, &item) ||
          !ValidItemAt(type, item, itemSize, depth))
        return B_BAD_DATA;
      std::vector<std::string>& items = parsed.fFields.back().items;
      // The first item sets the size for the rest: after one of 12 bytes, one of 8 is refused.
      if (fixedSize && !items.empty() && items[0].size() != itemSize)
        return B_BAD_DATA;
      items.emplace_back(item, itemSize);
    }
  }
  if (!reader.AtEnd())
    return B_BAD_DATA;
  int32 specifierCount = 0;
  // A "specifiers" field of another type counts as no specifiers, which leaves -1 as the one
  // accepted index.
  if (const BMessage::Field* specifiers = parsed.FindField("specifiers"))
    specifierCount = specifiers->type == B_MESSAGE_TYPE ? static_cast<int32>(specifiers->items.size()) : 0;
  if (specifier < -1 || specifier >= specifierCount)
    return B_BAD_DATA;

  // Nothing below can refuse the message, so a failed parse leaves the caller's object as it was.
  message->what = what;
  message->fFields = std::move(parsed.fFields);
  message->fReplyTo = BMessenger(replyTo);
  message->fCurrentSpecifier = specifier;
  message->fIsReply = (flags & kHeaderIsReply) != 0;
  message->fSourceWaiting = (flags & kHeaderSourceWaiting) != 0;
  return B_OK;
}

// Shows a code as four characters, highest byte first, if all are printable, else in hex:
// 0x41424344 gives 'ABCD' and 1 gives 0x00000001.
std::string MessageFormat::CodeText(uint32 code)
{
  char text[32];
  bool printable = true;
  for (int shift = 24; shift >= 0; shift -= 8)
    printable = printable && isprint(static_cast<int>((code >> shift) & 0xff));
  if (printable)
    snprintf(text, sizeof(text), "'%c%c%c%c'", static_cast<char>(code >> 24), static_cast<char>(code >> 16),
             static_cast<char>(code >> 8), static_cast<char>(code));
  else
    snprintf(text, sizeof(text), "0x%08" PRIx32, code);
  return text;
}

std::string MessageFormat::ItemText(type_code type, const std::string& item)
{
  char text[160];
  // The argument's type picks what to read and its value is just a start. Copying avoids an
  // unaligned read, and a short item leaves the remaining bytes zero.
  auto as = [&item](auto value) {
    memcpy(&value, item.data(), min_c(sizeof(value), item.size()));
    return value;
  };
  // An item of the wrong size is shown as raw data. The cases below rely on this: item[0] needs
  // one byte, and the rectangle copies 16.
  if (FixedSize(type) > 0 && item.size() != FixedSize(type))
    type = B_RAW_TYPE;
  switch (type) {
    case B_BOOL_TYPE:
      return item[0] ? "bool(true)" : "bool(false)";
    case B_INT8_TYPE:
    case B_CHAR_TYPE:
      snprintf(text, sizeof(text), "int8(%d)", as(int8(0)));
      break;
    case B_UINT8_TYPE:
      snprintf(text, sizeof(text), "uint8(%u)", as(uint8(0)));
      break;
    case B_INT16_TYPE:
      snprintf(text, sizeof(text), "int16(%d)", as(int16(0)));
      break;
    case B_UINT16_TYPE:
      snprintf(text, sizeof(text), "uint16(%u)", as(uint16(0)));
      break;
    case B_INT32_TYPE: {
      int32 value = as(int32(0));
      snprintf(text, sizeof(text), "int32(%" PRId32 " or 0x%" PRIx32 ")", value, static_cast<uint32>(value));
      break;
    }
    case B_UINT32_TYPE:
      snprintf(text, sizeof(text), "uint32(%" PRIu32 ")", as(uint32(0)));
      break;
    case B_INT64_TYPE:
    case B_TIME_TYPE:
      snprintf(text, sizeof(text), "int64(%" PRId64 ")", as(int64(0)));
      break;
    case B_UINT64_TYPE:
    case B_SIZE_T_TYPE:
      snprintf(text, sizeof(text), "uint64(%" PRIu64 ")", as(uint64(0)));
      break;
    case B_FLOAT_TYPE:
      snprintf(text, sizeof(text), "float(%.4f)", static_cast<double>(as(0.0f)));
      break;
    case B_DOUBLE_TYPE:
      snprintf(text, sizeof(text), "double(%.8f)", as(0.0));
      break;
    case B_POINTER_TYPE:
      snprintf(text, sizeof(text), "pointer(0x%" PRIx64 ")", as(uint64(0)));
      break;
    case B_RECT_TYPE: {
      float r[4];
      memcpy(r, item.data(), sizeof(r));
      snprintf(text, sizeof(text), "BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)", static_cast<double>(r[0]),
               static_cast<double>(r[1]), static_cast<double>(r[2]), static_cast<double>(r[3]));
      break;
    }
    case B_POINT_TYPE: {
      float p[2];
      memcpy(p, item.data(), sizeof(p));
      snprintf(text, sizeof(text), "BPoint(x:%.1f, y:%.1f)", static_cast<double>(p[0]),
               static_cast<double>(p[1]));
      break;
    }
    case B_STRING_TYPE:
      // The text stops at the first NUL but the count covers the whole item with its terminator,
      // so "abc" shows 4 bytes.
      return "string(\"" + std::string(item.c_str()) + "\", " + std::to_string(item.size()) + " bytes)";
    case B_MESSENGER_TYPE: {
      messenger_address address;
      if (DecodeMessenger(item, &address) != B_OK)
        return "messenger(malformed)";
      snprintf(text, sizeof(text),
               "BMessenger(team=%" PRId32 ", looper=%" PRId32 ", handler=%" PRId32 "%s%s)", address.team,
               address.looper, address.handler, address.bus.IsEmpty() ? "" : ", bus=", address.bus.String());
      break;
    }
    // Also takes types that have a fixed size but no case above, such as B_RGB_COLOR_TYPE, and
    // shows their size instead of their value.
    default:
      snprintf(text, sizeof(text), "data(%s, %zu bytes)", CodeText(type).c_str(), item.size());
      break;
  }
  return text;
}

}  // namespace BPrivate
