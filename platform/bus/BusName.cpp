/*
 * Translates application signatures to D-Bus names and back by escaping bytes. Both directions
 * share the rule in kept_as_is, so a byte that one of them writes plainly is a byte the other
 * refuses to see escaped. Letters are lowered on the way to a bus name, so their case does not
 * come back. The caller's string is set only on success.
 */
#include "bus/BusName.h"

#include <cctype>
#include <cstring>

namespace bus {

namespace {

const char* kTypePrefix = "application/";
const size_t kMaxBusName = 255;

// A digit is escaped only in first place: the subtype "3d" becomes "_33d".
bool kept_as_is(unsigned char c, bool first)
{
  return std::islower(c) || (std::isdigit(c) && !first);
}

int hex_value(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

}  // namespace

status_t bus_name_for_signature(const char* signature, std::string* busName)
{
  const size_t prefixLength = strlen(kTypePrefix);
  if (signature == nullptr || busName == nullptr || strncasecmp(signature, kTypePrefix, prefixLength) != 0)
    return B_BAD_VALUE;
  const char* subtype = signature + prefixLength;
  if (*subtype == '\0')
    return B_BAD_VALUE;

  static const char kHex[] = "0123456789abcdef";
  std::string name = kBusNamePrefix;
  for (const char* p = subtype; *p != '\0'; p++) {
    unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(*p)));
    if (kept_as_is(c, p == subtype)) {
      name += static_cast<char>(c);
    } else {
      // "x-vnd" gives "x_2dvnd". An underscore itself becomes "_5f", so each one in the escaped
      // part starts an escape.
      name += '_';
      name += kHex[c >> 4];
      name += kHex[c & 0xf];
    }
    if (name.size() > kMaxBusName)
      return B_NAME_TOO_LONG;
  }
  *busName = std::move(name);
  return B_OK;
}

status_t signature_for_bus_name(const char* busName, std::string* signature)
{
  const size_t prefixLength = strlen(kBusNamePrefix);
  if (busName == nullptr || signature == nullptr || strncmp(busName, kBusNamePrefix, prefixLength) != 0)
    return B_BAD_VALUE;
  const char* escaped = busName + prefixLength;
  if (*escaped == '\0')
    return B_BAD_VALUE;

  std::string result = kTypePrefix;
  for (const char* p = escaped; *p != '\0'; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    bool first = p == escaped;
    if (c != '_') {
      if (!kept_as_is(c, first))
        return B_BAD_VALUE;
      result += static_cast<char>(c);
      continue;
    }
    // hex_value gives -1 for the terminator, so p[2] is read only after a valid p[1] and a cut-off
    // escape never reads past the end.
    int high = hex_value(p[1]);
    int low = high < 0 ? -1 : hex_value(p[2]);
    if (low < 0)
      return B_BAD_VALUE;
    unsigned char decoded = static_cast<unsigned char>(high * 16 + low);
    // One spelling per name: a byte that is kept as it is must not come escaped, nor an
    // uppercase letter (signatures are lowered).
    if (kept_as_is(decoded, first) || std::isupper(decoded) || decoded == '\0')
      return B_BAD_VALUE;
    result += static_cast<char>(decoded);
    // Passes the two digits; the loop's own step passes the underscore.
    p += 2;
  }
  *signature = std::move(result);
  return B_OK;
}

}  // namespace bus
