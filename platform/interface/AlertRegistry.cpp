/*
 * Keeps one process-wide list of open alerts behind a mutex; BAlert adds itself before showing and
 * removes itself when answered or destroyed.
 */
#include "interface/AlertRegistry.h"

#include <algorithm>
#include <mutex>

namespace BPrivate {

namespace {
struct Registry {
  std::mutex lock;
  std::vector<OpenAlert> alerts;
};

Registry& Alerts()
{
  static Registry registry;
  return registry;
}
}  // namespace

void AlertRegistry::Add(const OpenAlert& alert)
{
  std::lock_guard<std::mutex> guard(Alerts().lock);
  Alerts().alerts.push_back(alert);
}

void AlertRegistry::Remove(const BMessenger& window)
{
  std::lock_guard<std::mutex> guard(Alerts().lock);
  auto& alerts = Alerts().alerts;
  // Finding no match is fine, which lets BAlert remove itself twice.
  alerts.erase(std::remove_if(alerts.begin(), alerts.end(),
                              [&window](const OpenAlert& alert) { return alert.window == window; }),
               alerts.end());
}

std::vector<OpenAlert> AlertRegistry::List()
{
  std::lock_guard<std::mutex> guard(Alerts().lock);
  // Copied under the lock, so callers can walk it freely.
  return Alerts().alerts;
}

}  // namespace BPrivate
