#pragma once

#include <SupportDefs.h>

#include <string>

// Where programs of the layer meet on the session bus. An application signature
// "application/<subtype>" owns the well-known name kBusNamePrefix + escaped subtype: letters are
// lowered (MIME types ignore case), letters and digits stay, every other byte and a leading digit
// become "_" and two lowercase hex digits. "application/x-vnd.KZ-Calvoria" owns
// "org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria". The rule is reversible up to case.
namespace bus {

inline constexpr const char* kBusNamePrefix = "org.calvoria.layer.app.";
inline constexpr const char* kObjectPath = "/org/calvoria/layer";
inline constexpr const char* kInterface = "org.calvoria.layer.Program";
inline constexpr const char* kErrorPrefix = "org.calvoria.layer.Error.";

// B_BAD_VALUE for a signature that is not "application/..." or has an empty subtype,
// B_NAME_TOO_LONG when the name would pass the bus's limit of 255 bytes.
status_t bus_name_for_signature(const char* signature, std::string* busName);

// The lowercase signature a well-known name of the layer stands for; B_BAD_VALUE for any
// other name (another prefix, a broken escape, an escape of a byte that needs none).
status_t signature_for_bus_name(const char* busName, std::string* signature);

}  // namespace bus
