/*
 * Declares a message that can be filled with typed values, flattened to bytes and answered. Values
 * of different types share one store: each field in fFields keeps its items as flattened bytes,
 * and the type code beside them says how to read them. BPrivate::MessageFormat, a friend, fills
 * the private members directly when it parses a flattened message, so its rules on names, item
 * sizes and the current specifier also describe what this data must look like. Return address and
 * reply state sit outside the fields, so a message without any field can still carry a command and
 * a waiting sender.
 */
#pragma once

#include <AppDefs.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>
#include <String.h>
#include <TypeConstants.h>

#include <string>
#include <vector>

// Used here only through pointers, so the declaration is enough and the handler's header is not
// pulled in.
class BHandler;

namespace BPrivate {
// The friend declaration below names this class with its namespace, which C++ allows only for a
// class already declared there.
class MessageFormat;
}

// A command code and named, typed fields, each holding one or more items of its type.
// Find... of a missing name, of a name held with another type, or of an index out of range fails
// (B_NAME_NOT_FOUND, B_BAD_TYPE, B_BAD_INDEX) and leaves the output unchanged. Copies are deep.
class BMessage {
 public:
  uint32 what = 0;

  BMessage() = default;
  // Explicit, so that a bare number is not silently turned into a message where a BMessage is
  // expected.
  explicit BMessage(uint32 command) : what(command) {}
  BMessage(const BMessage& other);
  BMessage& operator=(const BMessage& other);
  virtual ~BMessage();

  // Fields
  status_t GetInfo(type_code type, int32 index, const char** name, type_code* typeFound,
                   int32* countFound = nullptr) const;
  // A call with just a name and a type pointer picks this form, because the bool form has no
  // default for its third argument. A literal nullptr as the third argument would fit both int32*
  // and bool* and does not compile.
  status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
  status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
  int32 CountNames(type_code type) const;  // B_ANY_TYPE counts every field
  // Looks at the fields alone: a message with a command, a return address or a reply flag but no
  // field counts as empty.
  bool IsEmpty() const { return fFields.empty(); }
  status_t MakeEmpty();
  status_t RemoveName(const char* name);
  status_t RemoveData(const char* name, int32 index = 0);
  void PrintToStream() const;

  // Replies and return address
  BMessenger ReturnAddress() const { return fReplyTo; }
  bool IsSourceRemote() const;
  // Turns false once fReplied is set, even though fSourceWaiting stays as it was, so code that
  // sends a fallback answer can ask this first and not answer twice.
  bool IsSourceWaiting() const { return fSourceWaiting && !fReplied; }
  bool WasDelivered() const { return fDelivered; }
  bool IsReply() const { return fIsReply; }
  // The second argument decides between this form and the one taking a BMessage* for the answer.
  // Leave it out or pass a typed pointer: a literal nullptr fits both and is ambiguous. The same
  // holds for the forms that take a reply message.
  status_t SendReply(uint32 command, BHandler* replyTo = nullptr);
  status_t SendReply(BMessage* reply, BHandler* replyTo = nullptr, bigtime_t timeout = B_INFINITE_TIMEOUT);
  status_t SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT);
  status_t SendReply(uint32 command, BMessage* replyToReply);
  // Has two separate limits, one for handing over the reply and one for the answer to it, so with
  // both given the call may take up to their sum.
  status_t SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
                     bigtime_t replyTimeout = B_INFINITE_TIMEOUT);

  // Flattened form (docs/protocol.md). Unflatten checks every length and count against the buffer
  // and refuses a malformed one (B_BAD_DATA) leaving the message unchanged.
  ssize_t FlattenedSize() const;
  status_t Flatten(char* buffer, ssize_t size) const;
  // MessageFormat::Writer::Item uses this form to write a nested message again, with the string's
  // final size as the item's length prefix.
  status_t Flatten(std::string* out) const;
  status_t Unflatten(const char* buffer, ssize_t size);

  // Scripting specifiers: the last one added is resolved first.
  status_t AddSpecifier(const char* property);
  status_t AddSpecifier(const char* property, int32 index);
  status_t AddSpecifier(const char* property, int32 index, int32 range);
  status_t AddSpecifier(const char* property, const char* name);
  status_t AddSpecifier(const BMessage* specifier);
  // The property pointer refers to fSpecifierProperty inside this message. It must not be used
  // after the message is gone, and a later call that stores another property there can invalidate
  // it, so copy the text to keep it.
  status_t GetCurrentSpecifier(int32* index, BMessage* specifier = nullptr, int32* what = nullptr,
                               const char** property = nullptr) const;
  bool HasSpecifiers() const;
  status_t PopSpecifier();

  // Adding (to an existing field of the same type, or a new one)
  status_t AddBool(const char* name, bool value);
  // Signed and unsigned integers have type codes of their own, as do the different widths. A value
  // added with AddUInt32 is therefore not found by FindInt32, which reports B_BAD_TYPE even when
  // the number would fit.
  status_t AddInt8(const char* name, int8 value);
  status_t AddUInt8(const char* name, uint8 value);
  status_t AddInt16(const char* name, int16 value);
  status_t AddUInt16(const char* name, uint16 value);
  status_t AddInt32(const char* name, int32 value);
  status_t AddUInt32(const char* name, uint32 value);
  status_t AddInt64(const char* name, int64 value);
  status_t AddUInt64(const char* name, uint64 value);
  status_t AddFloat(const char* name, float value);
  status_t AddDouble(const char* name, double value);
  // A string item includes its terminating NUL: "abc" takes 4 bytes and the empty string 1.
  // MessageFormat refuses a string item without it.
  status_t AddString(const char* name, const char* value);
  status_t AddString(const char* name, const BString& value);
  // Stores the address, not what it points at. It means something only in the address space it
  // came from, and the message does not keep the target alive.
  status_t AddPointer(const char* name, const void* pointer);
  status_t AddMessenger(const char* name, const BMessenger& messenger);
  status_t AddRect(const char* name, BRect rect);
  status_t AddPoint(const char* name, BPoint point);
  // The nested message is held as flattened bytes, so changing the original afterwards does not
  // change the item.
  status_t AddMessage(const char* name, const BMessage* message);
  // Pass isFixedSize as false when items of one field may differ in size. Parse refuses a
  // fixed-size field with, say, a 4-byte item followed by a 6-byte one, and also refuses the fixed
  // flag on strings, messages and messengers.
  status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                   bool isFixedSize = true, int32 count = 1);

  // Finding (index 0 when not given)
  status_t FindBool(const char* name, bool* value) const { return FindBool(name, 0, value); }
  status_t FindBool(const char* name, int32 index, bool* value) const;
  status_t FindInt8(const char* name, int8* value) const { return FindInt8(name, 0, value); }
  status_t FindInt8(const char* name, int32 index, int8* value) const;
  status_t FindUInt8(const char* name, uint8* value) const { return FindUInt8(name, 0, value); }
  status_t FindUInt8(const char* name, int32 index, uint8* value) const;
  status_t FindInt16(const char* name, int16* value) const { return FindInt16(name, 0, value); }
  status_t FindInt16(const char* name, int32 index, int16* value) const;
  status_t FindUInt16(const char* name, uint16* value) const { return FindUInt16(name, 0, value); }
  status_t FindUInt16(const char* name, int32 index, uint16* value) const;
  status_t FindInt32(const char* name, int32* value) const { return FindInt32(name, 0, value); }
  status_t FindInt32(const char* name, int32 index, int32* value) const;
  status_t FindUInt32(const char* name, uint32* value) const { return FindUInt32(name, 0, value); }
  status_t FindUInt32(const char* name, int32 index, uint32* value) const;
  status_t FindInt64(const char* name, int64* value) const { return FindInt64(name, 0, value); }
  status_t FindInt64(const char* name, int32 index, int64* value) const;
  status_t FindUInt64(const char* name, uint64* value) const { return FindUInt64(name, 0, value); }
  status_t FindUInt64(const char* name, int32 index, uint64* value) const;
  status_t FindFloat(const char* name, float* value) const { return FindFloat(name, 0, value); }
  status_t FindFloat(const char* name, int32 index, float* value) const;
  status_t FindDouble(const char* name, double* value) const { return FindDouble(name, 0, value); }
  status_t FindDouble(const char* name, int32 index, double* value) const;
  status_t FindString(const char* name, const char** value) const { return FindString(name, 0, value); }
  status_t FindString(const char* name, int32 index, const char** value) const;
  status_t FindString(const char* name, BString* value) const { return FindString(name, 0, value); }
  status_t FindString(const char* name, int32 index, BString* value) const;
  status_t FindPointer(const char* name, void** pointer) const { return FindPointer(name, 0, pointer); }
  status_t FindPointer(const char* name, int32 index, void** pointer) const;
  status_t FindMessenger(const char* name, BMessenger* value) const { return FindMessenger(name, 0, value); }
  status_t FindMessenger(const char* name, int32 index, BMessenger* value) const;
  status_t FindRect(const char* name, BRect* rect) const { return FindRect(name, 0, rect); }
  status_t FindRect(const char* name, int32 index, BRect* rect) const;
  status_t FindPoint(const char* name, BPoint* point) const { return FindPoint(name, 0, point); }
  status_t FindPoint(const char* name, int32 index, BPoint* point) const;
  status_t FindMessage(const char* name, BMessage* message) const { return FindMessage(name, 0, message); }
  // Fills a separate object from the stored bytes. Changes made to it do not reach this message
  // until they are written back with ReplaceMessage.
  status_t FindMessage(const char* name, int32 index, BMessage* message) const;
  status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
  {
    return FindData(name, type, 0, data, numBytes);
  }
  status_t FindData(const char* name, type_code type, int32 index, const void** data,
                    ssize_t* numBytes) const;

  // Finding with a default for a missing or mistyped field
  bool GetBool(const char* name, bool defaultValue = false) const;
  // The result does not tell a missing field from one that holds the default: with a default of 0,
  // a stored 0 and no field look alike. Use FindInt32 and its status where that matters.
  int32 GetInt32(const char* name, int32 defaultValue) const;
  int64 GetInt64(const char* name, int64 defaultValue) const;
  float GetFloat(const char* name, float defaultValue) const;
  // Without a default, a missing or mistyped field gives null, so check the result before using it
  // as a string.
  const char* GetString(const char* name, const char* defaultValue = nullptr) const;
  // Takes the default as const void* but returns void*, so a caller that passes a pointer to const
  // data must not write through the result.
  void* GetPointer(const char* name, const void* defaultValue = nullptr) const;

  // Replacing an existing item (B_NAME_NOT_FOUND for a missing field, B_BAD_INDEX past its end)
  status_t ReplaceBool(const char* name, bool value) { return ReplaceBool(name, 0, value); }
  status_t ReplaceBool(const char* name, int32 index, bool value);
  status_t ReplaceInt8(const char* name, int8 value) { return ReplaceInt8(name, 0, value); }
  status_t ReplaceInt8(const char* name, int32 index, int8 value);
  status_t ReplaceInt16(const char* name, int16 value) { return ReplaceInt16(name, 0, value); }
  status_t ReplaceInt16(const char* name, int32 index, int16 value);
  status_t ReplaceInt32(const char* name, int32 value) { return ReplaceInt32(name, 0, value); }
  status_t ReplaceInt32(const char* name, int32 index, int32 value);
  status_t ReplaceUInt32(const char* name, uint32 value) { return ReplaceUInt32(name, 0, value); }
  status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
  status_t ReplaceInt64(const char* name, int64 value) { return ReplaceInt64(name, 0, value); }
  status_t ReplaceInt64(const char* name, int32 index, int64 value);
  status_t ReplaceFloat(const char* name, float value) { return ReplaceFloat(name, 0, value); }
  status_t ReplaceFloat(const char* name, int32 index, float value);
  status_t ReplaceDouble(const char* name, double value) { return ReplaceDouble(name, 0, value); }
  status_t ReplaceDouble(const char* name, int32 index, double value);
  status_t ReplaceString(const char* name, const char* value) { return ReplaceString(name, 0, value); }
  status_t ReplaceString(const char* name, int32 index, const char* value);
  status_t ReplaceString(const char* name, const BString& value)
  {
    // Passes on a plain pointer, not the BString's length, so the text counts as ending at its
    // first NUL.
    return ReplaceString(name, 0, value.String());
  }
  status_t ReplaceString(const char* name, int32 index, const BString& value)
  {
    return ReplaceString(name, index, value.String());
  }
  status_t ReplacePointer(const char* name, const void* pointer) { return ReplacePointer(name, 0, pointer); }
  status_t ReplacePointer(const char* name, int32 index, const void* pointer);
  status_t ReplaceMessenger(const char* name, const BMessenger& value)
  {
    return ReplaceMessenger(name, 0, value);
  }
  status_t ReplaceMessenger(const char* name, int32 index, const BMessenger& value);
  status_t ReplaceRect(const char* name, BRect rect) { return ReplaceRect(name, 0, rect); }
  status_t ReplaceRect(const char* name, int32 index, BRect rect);
  status_t ReplacePoint(const char* name, BPoint point) { return ReplacePoint(name, 0, point); }
  status_t ReplacePoint(const char* name, int32 index, BPoint point);
  status_t ReplaceMessage(const char* name, const BMessage* message)
  {
    return ReplaceMessage(name, 0, message);
  }
  status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
  status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
  {
    return ReplaceData(name, type, 0, data, numBytes);
  }
  status_t ReplaceData(const char* name, type_code type, int32 index, const void* data, ssize_t numBytes);

  // Presence (of a field of that type with at least index + 1 items)
  bool HasBool(const char* name, int32 index = 0) const { return HasData(name, B_BOOL_TYPE, index); }
  // These wrappers just fix the type code. With two int8 items, index 1 gives true and index 2
  // false. For a type without a wrapper, such as B_UINT8_TYPE, call HasData with its code.
  bool HasInt8(const char* name, int32 index = 0) const { return HasData(name, B_INT8_TYPE, index); }
  bool HasInt16(const char* name, int32 index = 0) const { return HasData(name, B_INT16_TYPE, index); }
  bool HasInt32(const char* name, int32 index = 0) const { return HasData(name, B_INT32_TYPE, index); }
  bool HasUInt32(const char* name, int32 index = 0) const { return HasData(name, B_UINT32_TYPE, index); }
  bool HasInt64(const char* name, int32 index = 0) const { return HasData(name, B_INT64_TYPE, index); }
  bool HasFloat(const char* name, int32 index = 0) const { return HasData(name, B_FLOAT_TYPE, index); }
  bool HasDouble(const char* name, int32 index = 0) const { return HasData(name, B_DOUBLE_TYPE, index); }
  bool HasString(const char* name, int32 index = 0) const { return HasData(name, B_STRING_TYPE, index); }
  bool HasPointer(const char* name, int32 index = 0) const { return HasData(name, B_POINTER_TYPE, index); }
  bool HasMessenger(const char* name, int32 index = 0) const
  {
    return HasData(name, B_MESSENGER_TYPE, index);
  }
  bool HasRect(const char* name, int32 index = 0) const { return HasData(name, B_RECT_TYPE, index); }
  bool HasPoint(const char* name, int32 index = 0) const { return HasData(name, B_POINT_TYPE, index); }
  bool HasMessage(const char* name, int32 index = 0) const { return HasData(name, B_MESSAGE_TYPE, index); }
  bool HasData(const char* name, type_code type, int32 index = 0) const;

  // Two messages with the same command, fields, items and return address (for tests and fuzzing).
  bool IsEqualTo(const BMessage& other) const;

 private:
  friend class BLooper;
  friend class BMessenger;
  friend struct BMessageAccess;
  // Parse needs this to set the fields, return address, specifier index and flags in one go after
  // its checks, without passing each item through the public Add methods.
  friend class BPrivate::MessageFormat;

  // In a message built by Parse, each field has a unique name that is not empty, at least one
  // item, and items of equal size if fixedSize is set. Code that edits fields must keep this, or
  // the message will flatten to bytes that Parse refuses.
  struct Field {
    std::string name;
    type_code type;
    bool fixedSize;
    std::vector<std::string> items;  // each item's bytes in their flattened form
  };

  // Gives null when there is no field of that name. The pointer refers to an element of fFields,
  // so adding or removing a field can leave it dangling.
  const Field* FindField(const char* name) const;
  Field* FindField(const char* name);
  status_t AddItem(const char* name, type_code type, const void* data, size_t size, bool fixedSize);
  // Hands back a pointer to the stored bytes instead of a copy, so finish using it before changing
  // the fields.
  status_t FindItem(const char* name, type_code type, int32 index, const std::string** item) const;
  status_t ReplaceItem(const char* name, type_code type, int32 index, const void* data, size_t size);
  status_t SendReplyTo(BMessage* reply, const BMessenger& replyTo, BMessage* replyToReply,
                       bigtime_t sendTimeout, bigtime_t replyTimeout);
  void PrintFields(int indent) const;
  void CopyHeader(const BMessage& other);

  // Parse appends fields in the order they appear in the buffer. Names are unique: further values
  // under one name become items of the same field.
  std::vector<Field> fFields;
  BMessenger fReplyTo;
  // Index into the items of the "specifiers" field, or -1 for none. Parse accepts -1 up to count -
  // 1, so two specifiers allow -1, 0 and 1; code that removes specifiers must keep it in that
  // range.
  int32 fCurrentSpecifier = -1;
  bool fIsReply = false;
  // Travels in the header flags together with fIsReply. The delivery members below do not: Parse
  // leaves them as they are in the target object.
  bool fSourceWaiting = false;
  // Set on the copy a looper delivers; not part of the flattened form.
  bool fDelivered = false;
  bool fReplied = false;
  bool fReplyRequired = false;  // this copy answers B_NO_REPLY when deleted unanswered
  // Not set by Parse, so a newly created message that is unflattened keeps this default.
  int32 fTargetHandler = B_PREFERRED_TOKEN;
  // Mutable because GetCurrentSpecifier is const yet has to keep the text somewhere. Two threads
  // calling it on one message therefore share writable state.
  mutable std::string fSpecifierProperty;  // what GetCurrentSpecifier's property points into
};
