#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

// The raw attribute values of a node: each is the four type-code bytes (most significant first)
// followed by the data. They live in the node's "user." extended attributes; where the file
// system refuses those (or a value too large for it), in the sidecar file ".LEAF.attrs" beside
// the node. PLATFORM_ATTRIBUTES=sidecar in the environment sends every node to the sidecar.
namespace platform {

class AttributeStore {
 public:
  static status_t Read(const std::string& node, const char* name, std::string* value);
  static status_t Write(const std::string& node, const char* name, const std::string& value);
  static status_t Remove(const std::string& node, const char* name);
  static status_t List(const std::string& node, std::vector<std::string>* names);

  // The sidecar of node ("" for "/"), and whether leaf in folder is one (a hidden
  // ".X.attrs" whose X exists in the same folder, or a leftover temporary of one).
  static std::string SidecarPath(const std::string& node);
  static bool IsSidecar(const std::string& folder, const char* leaf);
  // Removes the node's sidecar with it, so a later file of that name starts clean.
  static void ForgetNode(const std::string& node);

 private:
  static bool SidecarForced();
};

}  // namespace platform
