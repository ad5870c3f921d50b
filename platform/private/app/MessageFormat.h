#pragma once

// Internal: the flattened form of a message (docs/protocol.md) and the encoding of its items.

#include <Messenger.h>

#include <string>

class BMessage;

namespace BPrivate {

class MessageFormat {
 public:
  static constexpr uint16 kVersion = 1;
  static constexpr int32 kMaxDepth = 32;  // nested messages, the outermost one counted
  static constexpr uint32 kMaxBusAddress = 255;

  // Appends the flattened form; local messengers get this process's bus address.
  class Writer {
   public:
    explicit Writer(std::string* out) : fOut(out) {}
    void Header(uint32 what, bool isReply, bool sourceWaiting, int32 specifier,
                const messenger_address& replyTo, uint32 fieldCount);
    void Field(type_code type, bool fixedSize, const std::string& name, uint32 itemCount);
    void Item(type_code type, const std::string& item);

   private:
    void U8(uint8 value) { fOut->push_back(static_cast<char>(value)); }
    void U16(uint16 value);
    void U32(uint32 value);
    void Messenger(const messenger_address& address);
    std::string* fOut;
  };

  // Parses a whole buffer into message; anything malformed gives B_BAD_DATA.
  static status_t Parse(const char* buffer, size_t size, int32 depth, BMessage* message);

  static std::string EncodeMessenger(const messenger_address& address, bool forWire);
  static status_t DecodeMessenger(const std::string& item, messenger_address* address);

  // The item size of a fixed-size type (0 for other types).
  static size_t FixedSize(type_code type);
  // Strings, messages and messengers: variable, with their own rules.
  static bool IsKnownVariable(type_code type);
  static bool IsValidItem(type_code type, const void* data, size_t size);

  static std::string CodeText(uint32 code);
  static std::string ItemText(type_code type, const std::string& item);
};

}  // namespace BPrivate
