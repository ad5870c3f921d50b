#pragma once

#include <functional>
#include <string>
#include <vector>

// A private home for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point
// into a fresh temporary folder for the object's lifetime, then everything is restored and removed.
class TestHome {
 public:
  TestHome();
  // The same, with the temporary folder made inside parent (created as needed).
  explicit TestHome(const std::string& parent);
  ~TestHome();

  const std::string& Path() const { return fRoot; }  // the home folder
  std::string ConfigPath() const { return fRoot + "/.config"; }
  std::string DataPath() const { return fRoot + "/.local/share"; }
  // Writes a file below the home folder (folders created as needed); returns its full path.
  std::string WriteFile(const std::string& relative, const std::string& contents) const;
  std::string ReadFile(const std::string& relative) const;

  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

 private:
  std::string fRoot;
  std::vector<std::pair<std::string, std::string>> fSaved;  // name, value ("\x01" for unset)
};

// Polls the condition until it holds or the deadline passes; true when it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000, int stepMs = 2);

// A folder of the source tree (CLV_SOURCE_DIR) or the build tree (CLV_TEST_BINARY_DIR).
std::string SourcePath(const std::string& relative);
std::string BuildPath(const std::string& relative);
