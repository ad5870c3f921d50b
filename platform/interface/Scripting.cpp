#include "interface/Scripting.h"

// Until the widgets answer scripting, windows and views know only their own properties.
namespace BPrivate::scripting {

bool Handle(BWindow*, BMessage*) { return false; }

bool HandleView(BView*, BMessage*) { return false; }

}  // namespace BPrivate::scripting
