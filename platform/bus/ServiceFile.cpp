/*
 * Turns a signature's bus name and an executable's path into a service file, and finds the path
 * again. Writing goes through quote_exec into the user's data folder; reading walks the service
 * folders and takes the first word of Exec= in a file whose Name= fits. An Exec value has two
 * layers: the file's own backslash escapes outside, shell-like quoting inside. quote_exec applies
 * both in one pass, and split_exec undoes them one after the other.
 */
#include "bus/ServiceFile.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bus/BusName.h"
#include "storage/PathMapping.h"

namespace bus {

namespace {

const char* kGroup = "[D-BUS Service]";
const char* kServicesFolder = "/dbus-1/services";

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n';
}

// A double-quoted stretch: a backslash only escapes $ ` " \ and a line break.
status_t read_double_quoted(const char*& p, std::string& word)
{
  // p is the caller's own pointer. On success it rests on the closing quote, which the loop in
  // split_exec then steps over.
  for (; *p != '\0'; p++) {
    if (*p == '"')
      return B_OK;
    if (*p == '\\' && p[1] != '\0' && strchr("$`\"\\\n", p[1]) != nullptr) {
      p++;
      // An escaped line break adds nothing, so the text goes on as if the line had not ended.
      if (*p != '\n')
        word += *p;
      continue;
    }
    word += *p;
  }
  return B_BAD_VALUE;
}

// The service file's own escapes, as in desktop entries; any other is an error.
status_t unescape_value(const char* value, std::string* result)
{
  static const char kEscapes[][2] = {{'\\', '\\'}, {'s', ' '}, {'t', '\t'}, {'n', '\n'}, {'r', '\r'}};
  result->clear();
  for (const char* p = value; *p != '\0'; p++) {
    if (*p != '\\') {
      *result += *p;
      continue;
    }
    p++;
    bool known = false;
    for (const auto& escape : kEscapes) {
      if (*p == escape[0]) {
        *result += escape[1];
        known = true;
      }
    }
    // This also catches a backslash at the very end: *p is then the terminating null, no escape
    // matches, and the return comes before the loop could step past the end.
    if (!known)
      return B_BAD_VALUE;
  }
  return B_OK;
}

bool read_file(const std::string& path, std::string* text)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream contents;
  contents << in.rdbuf();
  *text = contents.str();
  return true;
}

// Through the path mapping, so that an unset or relative HOME never puts the hint elsewhere.
std::string data_home()
{
  return platform::DataFolder();
}

}  // namespace

status_t quote_exec(const char* path, std::string* exec)
{
  if (path == nullptr || exec == nullptr || path[0] == '\0')
    return B_BAD_VALUE;
  std::string quoted = "'";
  for (const char* p = path; *p != '\0'; p++) {
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f)
      return B_BAD_VALUE;  // a service file is line-based; nothing can carry these
    // A single quote cannot stand inside single quotes, so the stretch is closed, the quote added
    // in double quotes and a new stretch opened: it's becomes 'it'"'"'s'. A backslash is literal
    // within single quotes and is doubled only for the file's own escapes.
    if (*p == '\'')
      quoted += "'\"'\"'";
    else if (*p == '\\')
      quoted += "\\\\";
    else
      quoted += *p;
  }
  quoted += '\'';
  *exec = std::move(quoted);
  return B_OK;
}

status_t split_exec(const char* exec, std::vector<std::string>* words)
{
  if (exec == nullptr || words == nullptr)
    return B_BAD_VALUE;
  std::string line;
  if (unescape_value(exec, &line) != B_OK)
    return B_BAD_VALUE;
  words->clear();
  std::string word;
  // Kept apart from word being empty, so that '' still yields an empty argument.
  bool inWord = false;
  for (const char* p = line.c_str(); *p != '\0'; p++) {
    char c = *p;
    if (is_blank(c)) {
      if (inWord)
        words->push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    // A comment starts only where a word could: a#b stays one word. The skip ends just before the
    // line break, which the loop then takes as a blank.
    if (c == '#' && !inWord) {
      while (p[1] != '\0' && p[1] != '\n') p++;
      continue;
    }
    inWord = true;
    if (c == '\\' && p[1] == '\n') {
      p++;
    } else if (c == '\\' && p[1] != '\0') {
      word += *++p;
    } else if (c == '\'') {
      const char* end = strchr(p + 1, '\'');
      if (end == nullptr)
        return B_BAD_VALUE;
      word.append(p + 1, end);
      // Left on the closing quote for the loop to step over. What follows without a blank joins
      // the same word, so 'a'"b"c gives abc.
      p = end;
    } else if (c == '"') {
      p++;
      if (read_double_quoted(p, word) != B_OK)
        return B_BAD_VALUE;
    } else {
      word += c;
    }
  }
  if (inWord)
    words->push_back(word);
  return B_OK;
}

status_t service_file_text(const char* busName, const char* path, std::string* text)
{
  std::string exec;
  status_t status = quote_exec(path, &exec);
  if (status != B_OK)
    return status;
  *text = std::string(kGroup) + "\nName=" + busName + "\nExec=" + exec + "\n";
  return B_OK;
}

status_t executable_in_service_file(const std::string& text, const char* busName, std::string* path)
{
  std::istringstream lines(text);
  std::string line, name, exec;
  bool inGroup = false;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    if (line[0] == '[') {
      // Only keys between this header and the next one count; a later Name or Exec replaces an
      // earlier one.
      inGroup = line == kGroup;
      continue;
    }
    if (!inGroup)
      continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos)
      continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && is_blank(key.back())) key.pop_back();
    size_t start = line.find_first_not_of(" \t", equals + 1);
    std::string value = start == std::string::npos ? "" : line.substr(start);
    if (key == "Name")
      name = value;
    else if (key == "Exec")
      exec = value;
  }
  // A file without Name= fails here too, since name is then empty.
  if (name != busName || exec.empty())
    return B_NAME_NOT_FOUND;
  std::vector<std::string> words;
  if (split_exec(exec.c_str(), &words) != B_OK || words.empty())
    return B_BAD_DATA;
  *path = words[0];
  return B_OK;
}

std::vector<std::string> service_folders()
{
  // The user's folder comes first, so a hint from write_app_hint wins over an installed file.
  std::vector<std::string> folders = {data_home() + kServicesFolder};
  const char* dataDirs = getenv("XDG_DATA_DIRS");
  std::string list = dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
  std::istringstream parts(list);
  std::string folder;
  while (std::getline(parts, folder, ':')) {
    // Relative and empty entries are skipped.
    if (!folder.empty() && folder[0] == '/')
      folders.push_back(folder + kServicesFolder);
  }
  return folders;
}

status_t write_app_hint(const char* signature, const char* executable)
{
  std::string busName, text;
  status_t status = bus_name_for_signature(signature, &busName);
  if (status == B_OK)
    status = service_file_text(busName.c_str(), executable, &text);
  if (status != B_OK)
    return status;

  std::string folder = data_home() + kServicesFolder;
  std::string path = folder + "/" + busName + ".service";
  std::string current;
  // An up-to-date file is left untouched, so a program that starts again from the same place
  // writes nothing.
  if (read_file(path, &current) && current == text)
    return B_OK;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return status_from_errno(error.value());
  // Written beside and renamed, so the bus never reads half a file.
  std::string temporary = path + ".tmp" + std::to_string(getpid());
  {
    // The process id in the name keeps two programs from writing the same temporary file, and the
    // block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
      return B_IO_ERROR;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    // Read before unlink, which may change errno.
    status = status_from_errno(errno);
    unlink(temporary.c_str());
    return status;
  }
  return B_OK;
}

status_t find_app_hint(const char* signature, std::string* executable)
{
  std::string busName;
  status_t status = bus_name_for_signature(signature, &busName);
  if (status != B_OK)
    return status;
  const std::string fileName = busName + ".service";
  // The quick pass: only a file called after the bus name is opened. One that does not fit does
  // not end the search.
  for (const std::string& folder : service_folders()) {
    std::string text;
    if (read_file(folder + "/" + fileName, &text) &&
        executable_in_service_file(text, busName.c_str(), executable) == B_OK)
      return B_OK;
  }
  // An installation may name its file otherwise; what counts is the Name= inside.
  for (const std::string& folder : service_folders()) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
      continue;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      std::string text;
      // ".service" has 8 characters; a name must have something before it.
      if (name.size() > 8 && name.compare(name.size() - 8, 8, ".service") == 0 &&
          read_file(folder + "/" + name, &text) &&
          executable_in_service_file(text, busName.c_str(), executable) == B_OK) {
        // Leaves the loop instead of returning, so that closedir runs.
        found = true;
        break;
      }
    }
    closedir(dir);
    if (found)
      return B_OK;
  }
  return B_ENTRY_NOT_FOUND;
}

}  // namespace bus
