/*
 * Reads and writes extended attributes by running getfattr and setfattr through the shell, so
 * tests can compare the platform's attributes with an outside view. GetFattr yields the map that
 * TypedAttr then splits into type code and data.
 */
#include "AttrDump.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Turns each pair of digits into a byte, so 4f4b gives OK; an odd last digit is dropped, and stoi
// throws on a pair that does not start with a hex digit.
std::string FromHex(const std::string& hex)
{
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& path)
{
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::map<std::string, std::string> GetFattr(const std::string& path)
{
  std::map<std::string, std::string> attrs;
  std::string command = "getfattr -d -m - -e hex " + Quoted(path) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return attrs;
  char line[8192];
  while (fgets(line, sizeof(line), pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t equals = text.find('=');
    // Skips the blank lines and the # file header that getfattr prints around the attributes.
    if (text.empty() || text[0] == '#' || equals == std::string::npos)
      continue;
    std::string value = text.substr(equals + 1);
    if (value.rfind("0x", 0) == 0)
      value = FromHex(value.substr(2));
    else if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    attrs[text.substr(0, equals)] = value;
  }
  pclose(pipe);
  return attrs;
}

bool TypedAttr(const std::map<std::string, std::string>& attrs, const std::string& name,
               std::string& typeCode, std::string& data)
{
  auto found = attrs.find("user." + name);
  // A value under 4 bytes has no full type code; both outputs then stay untouched.
  if (found == attrs.end() || found->second.size() < 4)
    return false;
  typeCode = found->second.substr(0, 4);
  data = found->second.substr(4);
  return true;
}

bool SetFattr(const std::string& path, const std::string& name, const std::string& bytes)
{
  static const char kDigits[] = "0123456789abcdef";
  std::string hex = "0x";
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  std::string command = "setfattr -n " + Quoted(name) + " -v " + hex + " " + Quoted(path);
  return system(command.c_str()) == 0;
}
