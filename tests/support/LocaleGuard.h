#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets the variables that name the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) for
// the object's lifetime, each to the given value or unset for null, and restores them after.
class LocaleGuard {
 public:
  LocaleGuard(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
  {
    const std::pair<const char*, const char*> values[] = {
        {"LANGUAGE", language}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
    for (const auto& [name, value] : values) {
      const char* old = getenv(name);
      fSaved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      if (value != nullptr)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
  }
  // Only LANG, the others unset.
  explicit LocaleGuard(const char* lang) : LocaleGuard(nullptr, nullptr, nullptr, lang) {}
  ~LocaleGuard()
  {
    for (const auto& [name, value] : fSaved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};
