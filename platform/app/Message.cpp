/*
 * Keeps a message as an ordered list of named fields, each with one type and its items as byte
 * strings, and converts it to and from a flat byte form. The typed Add, Find and Replace methods
 * translate values and go through AddItem, FindItem and ReplaceItem, which check names, types,
 * indexes and sizes. Nested messages are stored flattened; specifiers are nested messages in one
 * field, with a current index kept beside it. Replies go through SendReplyTo, which records that
 * an answer was given, and the destructor consults that record to send B_NO_REPLY when one is
 * still due.
 */
#include <Handler.h>
#include <Message.h>
#include <OS.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "app/MessageFormat.h"
#include "app/MessagePrivate.h"

using BPrivate::MessageFormat;

static_assert(std::endian::native == std::endian::little, "items are kept in little-endian form");

BMessage::BMessage(const BMessage& other)
{
  *this = other;
}

BMessage& BMessage::operator=(const BMessage& other)
{
  // Without this exit, assigning a message to itself would run CopyHeader and clear the property
  // text that GetCurrentSpecifier may have handed out.
  if (this == &other)
    return *this;
  what = other.what;
  fFields = other.fFields;
  CopyHeader(other);
  return *this;
}

void BMessage::CopyHeader(const BMessage& other)
{
  // A copy keeps where answers go, but not the duty to answer: that stays with the delivered one.
  fReplyTo = other.fReplyTo;
  fCurrentSpecifier = other.fCurrentSpecifier;
  fIsReply = other.fIsReply;
  fSourceWaiting = other.fSourceWaiting;
  // This text is only a cache for GetCurrentSpecifier and belongs to the old contents, so it is
  // dropped instead of copied; the next call fills it again. Property pointers obtained earlier
  // end here.
  fSpecifierProperty.clear();
}

BMessage::~BMessage()
{
  // Last chance to answer: a message deleted while an answer is due sends B_NO_REPLY, so the
  // sender hears something. An earlier reply switches this off because SendReplyTo sets fReplied.
  if (fReplyRequired && !fReplied && fReplyTo.IsValid()) {
    BMessage noReply(B_NO_REPLY);
    SendReply(&noReply);
  }
}

// Fields

const BMessage::Field* BMessage::FindField(const char* name) const
{
  if (name == nullptr)
    return nullptr;
  for (const Field& field : fFields) {
    if (field.name == name)
      return &field;
  }
  return nullptr;
}

BMessage::Field* BMessage::FindField(const char* name)
{
  // The search is written once, in the const version. Dropping const from its result is allowed
  // because this overload is reached only through a non-const message.
  return const_cast<Field*>(static_cast<const BMessage*>(this)->FindField(name));
}

// Appends one item, creating the field on first use. That first item settles the type and the size
// rule for the whole field: another type later gives B_BAD_TYPE, and the fixedSize argument of
// later calls is ignored. In a fixed-size field each new item must be as long as the first.
status_t BMessage::AddItem(const char* name, type_code type, const void* data, size_t size, bool fixedSize)
{
  if (name == nullptr || name[0] == '\0' || strlen(name) > B_FIELD_NAME_LENGTH || type == B_ANY_TYPE ||
      type == 0 || (data == nullptr && size > 0))
    return B_BAD_VALUE;
  Field* field = FindField(name);
  if (field == nullptr) {
    fFields.push_back(Field{name, type, fixedSize, {}});
    field = &fFields.back();
  } else if (field->type != type) {
    return B_BAD_TYPE;
  } else if (field->fixedSize && field->items[0].size() != size) {
    return B_BAD_VALUE;
  }
  // A field created above gets its first item here, so this method never leaves one empty. The
  // items[0] check above depends on that.
  field->items.emplace_back(static_cast<const char*>(data), size);
  return B_OK;
}

// Checks name, type and index in that order, so the error tells which was the first to fail.
// B_ANY_TYPE accepts a field of whatever type. On success *item points into the message, not to a
// copy; on failure it is left unset.
status_t BMessage::FindItem(const char* name, type_code type, int32 index, const std::string** item) const
{
  const Field* field = FindField(name);
  if (field == nullptr)
    return B_NAME_NOT_FOUND;
  if (type != B_ANY_TYPE && field->type != type)
    return B_BAD_TYPE;
  // With three items, indexes 0 to 2 pass; -1 and 3 give B_BAD_INDEX.
  if (index < 0 || index >= static_cast<int32>(field->items.size()))
    return B_BAD_INDEX;
  *item = &field->items[index];
  return B_OK;
}

// Overwrites an existing item and never creates a field or an item. Unlike in FindItem, B_ANY_TYPE
// is no wildcard here: the type must equal the field's own.
status_t BMessage::ReplaceItem(const char* name, type_code type, int32 index, const void* data, size_t size)
{
  Field* field = FindField(name);
  if (field == nullptr)
    return B_NAME_NOT_FOUND;
  if (field->type != type)
    return B_BAD_TYPE;
  if (index < 0 || index >= static_cast<int32>(field->items.size()))
    return B_BAD_INDEX;
  // Keeps the items of a fixed-size field equally long. A variable one, such as a string field,
  // may grow or shrink with the new value.
  if (field->fixedSize && field->items[index].size() != size)
    return B_BAD_VALUE;
  field->items[index].assign(static_cast<const char*>(data), size);
  return B_OK;
}

// The index counts only fields that match the type. With fields of int32, string and int32, asking
// for B_INT32_TYPE at index 1 finds the third field, and index 2 gives B_BAD_INDEX. B_RECT_TYPE
// gives B_BAD_TYPE at index 0, as nothing matched. The name returned points into the message, and
// null output pointers are skipped.
status_t BMessage::GetInfo(type_code type, int32 index, const char** name, type_code* typeFound,
                           int32* countFound) const
{
  if (index < 0)
    return B_BAD_INDEX;
  int32 seen = 0;
  for (const Field& field : fFields) {
    if (type != B_ANY_TYPE && field.type != type)
      continue;
    if (seen++ == index) {
      if (name)
        *name = field.name.c_str();
      if (typeFound)
        *typeFound = field.type;
      if (countFound)
        *countFound = static_cast<int32>(field.items.size());
      return B_OK;
    }
  }
  return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
  const Field* field = FindField(name);
  if (field == nullptr)
    return B_NAME_NOT_FOUND;
  if (typeFound)
    *typeFound = field->type;
  if (countFound)
    *countFound = static_cast<int32>(field->items.size());
  return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
  const Field* field = FindField(name);
  if (field == nullptr)
    return B_NAME_NOT_FOUND;
  if (typeFound)
    *typeFound = field->type;
  if (fixedSize)
    *fixedSize = field->fixedSize;
  return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
  int32 count = 0;
  for (const Field& field : fFields) {
    if (type == B_ANY_TYPE || field.type == type)
      count++;
  }
  return count;
}

// The specifier position is reset together with the fields because it is an index into one of
// them. The what code, the reply address and the reply state stay, so emptying a message does not
// cancel an answer that is due.
status_t BMessage::MakeEmpty()
{
  fFields.clear();
  fCurrentSpecifier = -1;
  fSpecifierProperty.clear();
  return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
  for (auto it = fFields.begin(); it != fFields.end(); ++it) {
    if (name != nullptr && it->name == name) {
      fFields.erase(it);
      return B_OK;
    }
  }
  return B_NAME_NOT_FOUND;
}

// Later items move down by one: after removing index 0 of three, the old items 1 and 2 are found
// at 0 and 1. A caller that removes several by index should therefore start with the highest.
status_t BMessage::RemoveData(const char* name, int32 index)
{
  Field* field = FindField(name);
  if (field == nullptr)
    return B_NAME_NOT_FOUND;
  if (index < 0 || index >= static_cast<int32>(field->items.size()))
    return B_BAD_INDEX;
  field->items.erase(field->items.begin() + index);
  // The field goes with its last item. Left behind empty, it would still be counted by CountNames,
  // and AddItem would read an items[0] that does not exist.
  if (field->items.empty())
    return RemoveName(name);
  return B_OK;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
  const std::string* item;
  return FindItem(name, type, index, &item) == B_OK;
}

// Typed access. Every fixed-size value is kept as its little-endian bytes.

namespace {

// Copies only when the lengths match exactly, so memcpy never reads past the item and *value stays
// untouched on B_BAD_DATA. T may be an array: FindRect passes float[4], which requires 16 bytes.
// Going through memcpy also avoids reading a T from string bytes that may not be aligned for it.
template <typename T>
status_t FindValue(const std::string& item, T* value)
{
  if (item.size() != sizeof(T))
    return B_BAD_DATA;
  memcpy(value, item.data(), sizeof(T));
  return B_OK;
}

}  // namespace

// Generates an Add and Find pair for one plain number type. Add stores the value's own bytes as a
// fixed-size item, 8 of them for an int64. Find wants exactly that type code and does not convert:
// a value added with AddInt32 gives B_BAD_TYPE to FindInt64. The output is written only on B_OK.
#define CLV_MESSAGE_VALUE(Name, Type, code)                                       \
  status_t BMessage::Add##Name(const char* name, Type value)                      \
  {                                                                               \
    return AddItem(name, code, &value, sizeof(value), true);                      \
  }                                                                               \
  status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const \
  {                                                                               \
    const std::string* item;                                                      \
    status_t status = FindItem(name, code, index, &item);                         \
    return status == B_OK ? FindValue(*item, value) : status;                     \
  }

CLV_MESSAGE_VALUE(Int8, int8, B_INT8_TYPE)
CLV_MESSAGE_VALUE(UInt8, uint8, B_UINT8_TYPE)
CLV_MESSAGE_VALUE(Int16, int16, B_INT16_TYPE)
CLV_MESSAGE_VALUE(UInt16, uint16, B_UINT16_TYPE)
CLV_MESSAGE_VALUE(Int32, int32, B_INT32_TYPE)
CLV_MESSAGE_VALUE(UInt32, uint32, B_UINT32_TYPE)
CLV_MESSAGE_VALUE(Int64, int64, B_INT64_TYPE)
CLV_MESSAGE_VALUE(UInt64, uint64, B_UINT64_TYPE)
CLV_MESSAGE_VALUE(Float, float, B_FLOAT_TYPE)
CLV_MESSAGE_VALUE(Double, double, B_DOUBLE_TYPE)
#undef CLV_MESSAGE_VALUE

#define CLV_MESSAGE_REPLACE(Name, Type, code)                                 \
  status_t BMessage::Replace##Name(const char* name, int32 index, Type value) \
  {                                                                           \
    return ReplaceItem(name, code, index, &value, sizeof(value));             \
  }

CLV_MESSAGE_REPLACE(Int8, int8, B_INT8_TYPE)
CLV_MESSAGE_REPLACE(Int16, int16, B_INT16_TYPE)
CLV_MESSAGE_REPLACE(Int32, int32, B_INT32_TYPE)
CLV_MESSAGE_REPLACE(UInt32, uint32, B_UINT32_TYPE)
CLV_MESSAGE_REPLACE(Int64, int64, B_INT64_TYPE)
CLV_MESSAGE_REPLACE(Float, float, B_FLOAT_TYPE)
CLV_MESSAGE_REPLACE(Double, double, B_DOUBLE_TYPE)
#undef CLV_MESSAGE_REPLACE

status_t BMessage::AddBool(const char* name, bool value)
{
  // Stored as one byte holding 0 or 1, so the item does not depend on how the compiler lays out a
  // bool. ReplaceBool does the same to keep the size equal.
  uint8 byte = value ? 1 : 0;
  return AddItem(name, B_BOOL_TYPE, &byte, 1, true);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
  const std::string* item;
  status_t status = FindItem(name, B_BOOL_TYPE, index, &item);
  if (status != B_OK)
    return status;
  *value = (*item)[0] != 0;
  return B_OK;
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
  uint8 byte = value ? 1 : 0;
  return ReplaceItem(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t BMessage::AddString(const char* name, const char* value)
{
  if (value == nullptr)
    return B_BAD_VALUE;
  // The terminating null is part of the item: "abc" takes 4 bytes, so a reader using FindData gets
  // a complete C string as well. The field is variable in size, since strings differ in length.
  return AddItem(name, B_STRING_TYPE, value, strlen(value) + 1, false);
}

status_t BMessage::AddString(const char* name, const BString& value)
{
  return AddString(name, value.String());
}

// Hands out a pointer into the message without copying. Use it only until the message is changed
// or deleted.
status_t BMessage::FindString(const char* name, int32 index, const char** value) const
{
  const std::string* item;
  status_t status = FindItem(name, B_STRING_TYPE, index, &item);
  if (status == B_OK)
    *value = item->c_str();
  return status;
}

status_t BMessage::FindString(const char* name, int32 index, BString* value) const
{
  const char* text;
  status_t status = FindString(name, index, &text);
  if (status == B_OK)
    value->SetTo(text);
  return status;
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
  if (value == nullptr)
    return B_BAD_VALUE;
  return ReplaceItem(name, B_STRING_TYPE, index, value, strlen(value) + 1);
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
  // Widened to 64 bits, so the item has 8 bytes whatever the pointer width. Only the address is
  // stored, not what it points to, and it has a meaning only in the address space it came from.
  uint64 value = reinterpret_cast<uintptr_t>(pointer);
  return AddItem(name, B_POINTER_TYPE, &value, sizeof(value), true);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
  const std::string* item;
  status_t status = FindItem(name, B_POINTER_TYPE, index, &item);
  uint64 value = 0;
  // The inner assignment puts the result of the size check into status, so an item of the wrong
  // length is reported as B_BAD_DATA and *pointer keeps its value. FindRect, FindPoint and
  // FindMessenger follow the same pattern.
  if (status == B_OK && (status = FindValue(*item, &value)) == B_OK)
    *pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(value));
  return status;
}

status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
  uint64 value = reinterpret_cast<uintptr_t>(pointer);
  return ReplaceItem(name, B_POINTER_TYPE, index, &value, sizeof(value));
}

status_t BMessage::AddRect(const char* name, BRect rect)
{
  // The order left, top, right, bottom is the stored layout: FindRect and ReplaceRect must use the
  // same one. Points are stored likewise as x, then y.
  float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
  return AddItem(name, B_RECT_TYPE, values, sizeof(values), true);
}

status_t BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
  const std::string* item;
  status_t status = FindItem(name, B_RECT_TYPE, index, &item);
  float values[4];
  if (status == B_OK && (status = FindValue(*item, &values)) == B_OK)
    rect->Set(values[0], values[1], values[2], values[3]);
  return status;
}

status_t BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
  float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
  return ReplaceItem(name, B_RECT_TYPE, index, values, sizeof(values));
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
  float values[2] = {point.x, point.y};
  return AddItem(name, B_POINT_TYPE, values, sizeof(values), true);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
  const std::string* item;
  status_t status = FindItem(name, B_POINT_TYPE, index, &item);
  float values[2];
  if (status == B_OK && (status = FindValue(*item, &values)) == B_OK)
    point->Set(values[0], values[1]);
  return status;
}

status_t BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
  float values[2] = {point.x, point.y};
  return ReplaceItem(name, B_POINT_TYPE, index, values, sizeof(values));
}

status_t BMessage::AddMessenger(const char* name, const BMessenger& messenger)
{
  // The address is stored in encoded form as a variable-size item, so a replacement need not have
  // the length of the old one. FindMessenger decodes it and passes on a decoding error, leaving
  // *value alone.
  std::string item = MessageFormat::EncodeMessenger(messenger.Address(), false);
  return AddItem(name, B_MESSENGER_TYPE, item.data(), item.size(), false);
}

status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* value) const
{
  const std::string* item;
  status_t status = FindItem(name, B_MESSENGER_TYPE, index, &item);
  BPrivate::messenger_address address;
  if (status == B_OK && (status = MessageFormat::DecodeMessenger(*item, &address)) == B_OK)
    *value = BMessenger(address);
  return status;
}

status_t BMessage::ReplaceMessenger(const char* name, int32 index, const BMessenger& value)
{
  std::string item = MessageFormat::EncodeMessenger(value.Address(), false);
  return ReplaceItem(name, B_MESSENGER_TYPE, index, item.data(), item.size());
}

// Stores a flattened snapshot, so changing the given message afterwards does not affect the field.
// The snapshot is complete before AddItem touches this message, which is why a message can even be
// added to itself.
status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
  if (message == nullptr)
    return B_BAD_VALUE;
  std::string item;
  status_t status = message->Flatten(&item);
  return status == B_OK ? AddItem(name, B_MESSAGE_TYPE, item.data(), item.size(), false) : status;
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
  const std::string* item;
  status_t status = FindItem(name, B_MESSAGE_TYPE, index, &item);
  // Unflatten replaces the whole content of *message, fields and header alike, but leaves it as it
  // was when the bytes cannot be parsed.
  if (status == B_OK)
    status = message->Unflatten(item->data(), static_cast<ssize_t>(item->size()));
  return status;
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
  if (message == nullptr)
    return B_BAD_VALUE;
  std::string item;
  status_t status = message->Flatten(&item);
  return status == B_OK ? ReplaceItem(name, B_MESSAGE_TYPE, index, item.data(), item.size()) : status;
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32 /*count*/)
{
  if (numBytes < 0)
    return B_BAD_VALUE;
  // The typed kinds keep their own invariants (a null-terminated string, a decodable messenger),
  // so raw bytes of those types go through the same checks as the flattened form.
  if (!MessageFormat::IsValidItem(type, data, static_cast<size_t>(numBytes)))
    return B_BAD_VALUE;
  // The type overrides the caller's flag wherever the format knows it, so a field started with raw
  // bytes follows the same size rule as one started by a typed Add. The flag counts only for types
  // the format does not know.
  if (MessageFormat::FixedSize(type) > 0)
    isFixedSize = true;
  else if (MessageFormat::IsKnownVariable(type))
    isFixedSize = false;
  return AddItem(name, type, data, static_cast<size_t>(numBytes), isFixedSize);
}

// *data points into the message and is good only until the message changes. With B_ANY_TYPE the
// bytes are returned whatever the field's type; numBytes may be null.
status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const
{
  const std::string* item;
  status_t status = FindItem(name, type, index, &item);
  if (status == B_OK) {
    *data = item->data();
    if (numBytes)
      *numBytes = static_cast<ssize_t>(item->size());
  }
  return status;
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes)
{
  // The bytes are checked before the field is looked up, so an invalid value gives B_BAD_VALUE
  // even when the name does not exist.
  if (numBytes < 0 || !MessageFormat::IsValidItem(type, data, static_cast<size_t>(numBytes)))
    return B_BAD_VALUE;
  return ReplaceItem(name, type, index, data, static_cast<size_t>(numBytes));
}

// This and the getters below ignore the status on purpose: a failing Find leaves the variable
// alone, so a missing name and a wrong type both yield the default.
bool BMessage::GetBool(const char* name, bool defaultValue) const
{
  bool value = defaultValue;
  FindBool(name, &value);
  return value;
}

int32 BMessage::GetInt32(const char* name, int32 defaultValue) const
{
  int32 value = defaultValue;
  FindInt32(name, &value);
  return value;
}

int64 BMessage::GetInt64(const char* name, int64 defaultValue) const
{
  int64 value = defaultValue;
  FindInt64(name, &value);
  return value;
}

float BMessage::GetFloat(const char* name, float defaultValue) const
{
  float value = defaultValue;
  FindFloat(name, &value);
  return value;
}

// The result is either text inside the message or the caller's own default pointer, so it must not
// be freed, and in the first case it does not outlive the message.
const char* BMessage::GetString(const char* name, const char* defaultValue) const
{
  const char* value = defaultValue;
  FindString(name, &value);
  return value;
}

void* BMessage::GetPointer(const char* name, const void* defaultValue) const
{
  void* value = const_cast<void*>(defaultValue);
  FindPointer(name, &value);
  return value;
}

// Fields are compared by position, so the same fields added in another order make the messages
// unequal. Items are compared as bytes: a float of 0.0 differs from -0.0. Whether an answer is due
// or was given plays no part.
bool BMessage::IsEqualTo(const BMessage& other) const
{
  if (what != other.what || fReplyTo != other.fReplyTo || fCurrentSpecifier != other.fCurrentSpecifier ||
      fIsReply != other.fIsReply || fSourceWaiting != other.fSourceWaiting ||
      fFields.size() != other.fFields.size())
    return false;
  for (size_t i = 0; i < fFields.size(); i++) {
    const Field& a = fFields[i];
    const Field& b = other.fFields[i];
    if (a.name != b.name || a.type != b.type || a.fixedSize != b.fixedSize || a.items != b.items)
      return false;
  }
  return true;
}

// Flattened form

ssize_t BMessage::FlattenedSize() const
{
  // The size is found by flattening everything and discarding the result, so it costs as much as
  // Flatten itself.
  std::string out;
  if (Flatten(&out) != B_OK)
    return B_ERROR;
  return static_cast<ssize_t>(out.size());
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
  if (buffer == nullptr || size < 0)
    return B_BAD_VALUE;
  std::string out;
  status_t status = Flatten(&out);
  if (status != B_OK)
    return status;
  // The size is checked before the copy, so a short buffer is left unwritten. A longer one is
  // accepted, and the bytes after the message stay as they were.
  if (static_cast<size_t>(size) < out.size())
    return B_BUFFER_OVERFLOW;
  memcpy(buffer, out.data(), out.size());
  return B_OK;
}

// Passes the writer the header with the field count, then for each field its description with the
// item count, followed by its items. MessageFormat::Parse has to read them in this order. The duty
// to answer is not handed over, so it is not part of the flat form.
status_t BMessage::Flatten(std::string* out) const
{
  if (out == nullptr)
    return B_BAD_VALUE;
  out->clear();
  MessageFormat::Writer writer(out);
  writer.Header(what, fIsReply, fSourceWaiting, fCurrentSpecifier, fReplyTo.Address(),
                static_cast<uint32>(fFields.size()));
  for (const Field& field : fFields) {
    writer.Field(field.type, field.fixedSize, field.name, static_cast<uint32>(field.items.size()));
    for (const std::string& item : field.items) writer.Item(field.type, item);
  }
  return B_OK;
}

status_t BMessage::Unflatten(const char* buffer, ssize_t size)
{
  if (buffer == nullptr || size < 0)
    return B_BAD_VALUE;
  // Parsing fills a separate message, so damaged input returns an error and leaves this one
  // unchanged. Only after success are the code, fields and header taken over.
  BMessage parsed;
  status_t status = MessageFormat::Parse(buffer, static_cast<size_t>(size), 0, &parsed);
  if (status != B_OK)
    return status;
  what = parsed.what;
  fFields = std::move(parsed.fFields);
  CopyHeader(parsed);
  return B_OK;
}

// Replies

bool BMessage::IsSourceRemote() const
{
  // A message without a reply address has a negative team and so does not count as remote.
  return fReplyTo.Team() >= 0 && !fReplyTo.IsTargetLocal();
}

status_t BMessage::SendReply(uint32 command, BHandler* replyTo)
{
  BMessage reply(command);
  return SendReply(&reply, replyTo);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
  // With a null replyTo the messenger stays default-constructed, naming no handler for answers to
  // the reply.
  BMessenger replyMessenger;
  if (replyTo != nullptr)
    replyMessenger = BMessenger(replyTo);
  return SendReplyTo(reply, replyMessenger, nullptr, timeout, B_INFINITE_TIMEOUT);
}

status_t BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout)
{
  return SendReplyTo(reply, replyTo, nullptr, timeout, B_INFINITE_TIMEOUT);
}

status_t BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
  BMessage reply(command);
  return SendReply(&reply, replyToReply);
}

// Unlike the other forms, this one passes a message to receive the answer to the reply, and a
// separate limit for waiting for it. That message is required.
status_t BMessage::SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout,
                             bigtime_t replyTimeout)
{
  if (replyToReply == nullptr)
    return B_BAD_VALUE;
  return SendReplyTo(reply, BMessenger(), replyToReply, sendTimeout, replyTimeout);
}

// All SendReply forms end here. The reply stays the caller's; its reply flag is set just for the
// send and is false afterwards, whatever it was before. Only a message whose sender is waiting is
// limited to one answer, others may be answered repeatedly.
status_t BMessage::SendReplyTo(BMessage* reply, const BMessenger& replyTo, BMessage* replyToReply,
                               bigtime_t sendTimeout, bigtime_t replyTimeout)
{
  if (reply == nullptr)
    return B_BAD_VALUE;
  if (fReplyTo.Team() < 0)
    return B_BAD_REPLY;
  // A waiting sender takes one answer only; later ones would land on a closed reply port.
  if (fSourceWaiting && fReplied)
    return B_DUPLICATE_REPLY;
  // Set before sending, so an attempt that fails also counts as the answer and the destructor adds
  // no B_NO_REPLY.
  fReplied = true;
  BMessageAccess::SetIsReply(reply, true);
  status_t status;
  if (replyToReply != nullptr)
    status = fReplyTo.SendMessage(reply, replyToReply, sendTimeout, replyTimeout);
  else
    status = fReplyTo.SendMessage(reply, replyTo, sendTimeout);
  BMessageAccess::SetIsReply(reply, false);
  return status;
}

// Specifiers

status_t BMessage::AddSpecifier(const char* property)
{
  BMessage specifier(B_DIRECT_SPECIFIER);
  // AddString refuses null, which would leave the specifier without its property field, so a null
  // property is stored as an empty string. The overloads below do the same.
  specifier.AddString("property", property ? property : "");
  return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const char* property, int32 index)
{
  BMessage specifier(B_INDEX_SPECIFIER);
  specifier.AddString("property", property ? property : "");
  specifier.AddInt32("index", index);
  return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const char* property, int32 index, int32 range)
{
  BMessage specifier(B_RANGE_SPECIFIER);
  specifier.AddString("property", property ? property : "");
  specifier.AddInt32("index", index);
  specifier.AddInt32("range", range);
  return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const char* property, const char* name)
{
  // A missing name is refused before anything is added, while a null property is tolerated.
  if (name == nullptr)
    return B_BAD_VALUE;
  BMessage specifier(B_NAME_SPECIFIER);
  specifier.AddString("property", property ? property : "");
  specifier.AddString("name", name);
  return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const BMessage* specifier)
{
  status_t status = AddMessage("specifiers", specifier);
  if (status != B_OK)
    return status;
  int32 count = 0;
  GetInfo("specifiers", nullptr, &count);
  // The newest specifier becomes the current one, also after some were popped: with two stored and
  // the position at 0, adding a third makes the count 3 and the position 2.
  fCurrentSpecifier = count - 1;
  return B_OK;
}

// Reads the specifier at the current position without moving it. Null outputs are skipped. A
// position below 0, or one with no readable specifier, gives B_BAD_SCRIPT_SYNTAX.
status_t BMessage::GetCurrentSpecifier(int32* index, BMessage* specifier, int32* whatFound,
                                       const char** property) const
{
  if (fCurrentSpecifier < 0)
    return B_BAD_SCRIPT_SYNTAX;
  BMessage current;
  if (FindMessage("specifiers", fCurrentSpecifier, &current) != B_OK)
    return B_BAD_SCRIPT_SYNTAX;
  if (index)
    *index = fCurrentSpecifier;
  if (whatFound)
    *whatFound = static_cast<int32>(current.what);
  if (property) {
    // The text is kept in the message because current is destroyed on return and a pointer into it
    // would dangle. The next call that asks for the property overwrites it.
    fSpecifierProperty = current.GetString("property", "");
    *property = fSpecifierProperty.c_str();
  }
  if (specifier)
    *specifier = current;
  return B_OK;
}

// Tells whether specifiers are stored, not whether one is current: it stays true after all have
// been popped.
bool BMessage::HasSpecifiers() const
{
  return HasMessage("specifiers");
}

// Only moves the position down; the specifier itself stays in the field. From 0 it reaches -1,
// meaning none is current, and a further call gives B_BAD_VALUE.
status_t BMessage::PopSpecifier()
{
  if (fCurrentSpecifier < 0)
    return B_BAD_VALUE;
  fCurrentSpecifier--;
  return B_OK;
}

// Dump

void BMessage::PrintToStream() const
{
  printf("BMessage(%s) {\n", MessageFormat::CodeText(what).c_str());
  PrintFields(1);
  printf("}\n");
}

// Calls itself for nested messages with one more level of indent, 8 columns each. An item index is
// printed only when the field has several items.
void BMessage::PrintFields(int indent) const
{
  for (const Field& field : fFields) {
    for (size_t i = 0; i < field.items.size(); i++) {
      printf("%*s%s", indent * 8, "", field.name.c_str());
      if (field.items.size() > 1)
        printf("[%zu]", i);
      printf(" = ");
      if (field.type == B_MESSAGE_TYPE) {
        BMessage nested;
        if (nested.Unflatten(field.items[i].data(), static_cast<ssize_t>(field.items[i].size())) == B_OK) {
          printf("BMessage(%s) {\n", MessageFormat::CodeText(nested.what).c_str());
          nested.PrintFields(indent + 1);
          printf("%*s}\n", indent * 8, "");
          // Skips the plain output below, which is thus reached for a message item only when it
          // cannot be unflattened.
          continue;
        }
      }
      printf("%s\n", MessageFormat::ItemText(field.type, field.items[i]).c_str());
    }
  }
}
