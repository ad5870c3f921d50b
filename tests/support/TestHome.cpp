/*
 * Gives a test its own home folder and points the process environment at it, then restores the
 * variables and deletes the folder on destruction. The environment is shared by the whole process,
 * so homes that overlap must end in reverse order of their creation. The other functions poll for
 * a condition and build paths.
 */
#include "TestHome.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {
// Marks a variable that was not set, which must be told apart from one set to an empty text.
const char* kUnset = "\x01";
const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
}  // namespace

TestHome::TestHome() : TestHome(fs::temp_directory_path().string()) {}

TestHome::TestHome(const std::string& parent)
{
  fs::create_directories(parent);
  std::string pattern = (fs::path(parent) / "clv-home-XXXXXX").string();
  // Replaces the X characters in place, so the pattern holds the real folder name only after this
  // call.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("TestHome: mkdtemp failed; is the temporary folder writable?");
  fRoot = pattern;
  for (const char* name : kVariables) {
    const char* value = getenv(name);
    fSaved.emplace_back(name, value ? value : kUnset);
  }
  fs::create_directories(ConfigPath());
  fs::create_directories(DataPath());
  fs::create_directories(fRoot + "/.run");
  // The XDG rules ask for a runtime folder that only its owner can access.
  fs::permissions(fRoot + "/.run", fs::perms::owner_all);
  setenv("HOME", fRoot.c_str(), 1);
  setenv("XDG_CONFIG_HOME", ConfigPath().c_str(), 1);
  setenv("XDG_DATA_HOME", DataPath().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (fRoot + "/.run").c_str(), 1);
}

TestHome::~TestHome()
{
  for (const auto& [name, value] : fSaved) {
    if (value == kUnset)
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  std::error_code ignored;
  // Folders made read-only by a test must not keep the tree alive.
  for (auto it = fs::recursive_directory_iterator(fRoot, ignored); it != fs::recursive_directory_iterator();
       ++it)
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(fRoot, ignored);
}

// The path must not start with a slash, since joining an absolute path would discard the root.
std::string TestHome::WriteFile(const std::string& relative, const std::string& contents) const
{
  fs::path path = fs::path(fRoot) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
  return path.string();
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string TestHome::ReadFile(const std::string& relative) const
{
  std::ifstream in(fs::path(fRoot) / relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The condition is tested before the deadline, so it runs at least once even with a timeout of 0.
// With timeout 10 and step 4 it is tested at about 0, 4, 8 and 12 ms before giving up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int stepMs)
{
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
  return true;
}

std::string SourcePath(const std::string& relative)
{
  const char* root = getenv("CLV_SOURCE_DIR");
  return std::string(root ? root : CLV_TESTS_SOURCE_ROOT) + "/" + relative;
}

std::string BuildPath(const std::string& relative)
{
  const char* root = getenv("CLV_TEST_BINARY_DIR");
  return std::string(root ? root : CLV_TESTS_BINARY_ROOT) + "/" + relative;
}
