/*
 * Answers scripting messages that read, set or execute properties of widgets, and sends the
 * replies itself. KeepsAtWindow and KeepsAtView tell which specifiers end at a window or view;
 * Handle and HandleView carry the message out. HandleView tries the handlers for the view's class
 * first and the properties common to views last. A handler returning false has sent nothing, so
 * the next may try; true means a reply went out, an error included, and nothing more may answer.
 */
#include "interface/Scripting.h"

#include <AppDefs.h>
#include <Button.h>
#include <Control.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <cstring>
#include <string>

namespace BPrivate::scripting {

namespace {

bool IsScripting(const BMessage* message)
{
  return message->what == B_GET_PROPERTY || message->what == B_SET_PROPERTY ||
         message->what == B_EXECUTE_PROPERTY;
}

// The current specifier of a message; `present` is false once all of them are used up.
struct Specifier {
  bool present = false;
  int32 what = B_NO_SPECIFIER;
  std::string property;
  BMessage data;

  explicit Specifier(const BMessage* message)
  {
    int32 index = 0;
    const char* name = nullptr;
    present = message->GetCurrentSpecifier(&index, &data, &what, &name) == B_OK;
    // A null name becomes an empty property, since a std::string cannot be built from a null
    // pointer.
    property = present && name ? name : "";
  }
  // Also false once the specifiers are used up, so callers need not test present before matching a
  // property.
  bool Direct(const char* name) const { return present && what == B_DIRECT_SPECIFIER && property == name; }
};

// The answer: B_REPLY with "error" (and what the caller put in the reply, "result" mostly).
bool Answer(BMessage* message, status_t error, BMessage* reply = nullptr)
{
  // The plain reply serves calls that have only a status to report; a reply passed in keeps its
  // fields and gets the error added.
  BMessage plain(B_REPLY);
  BMessage* answer = reply ? reply : &plain;
  answer->what = B_REPLY;
  answer->AddInt32("error", error);
  message->SendReply(answer);
  return true;
}

// Unlike Answer, this replies with B_MESSAGE_NOT_UNDERSTOOD and a reason in words. It returns true
// all the same, because the message is dealt with and no other handler should try it.
bool Refuse(BMessage* message, status_t error, const char* why)
{
  BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
  reply.AddInt32("error", error);
  reply.AddString("message", why);
  message->SendReply(&reply);
  return true;
}

// Get and set of one typed property: the getter fills "result", the setter reads "data".
bool StringProperty(BMessage* message, const char* value, void (*set)(void*, const char*), void* target)
{
  if (message->what == B_GET_PROPERTY) {
    BMessage reply(B_REPLY);
    reply.AddString("result", value);
    return Answer(message, B_OK, &reply);
  }
  if (message->what != B_SET_PROPERTY)
    return Refuse(message, B_BAD_SCRIPT_SYNTAX, "The property is only read and written");
  const char* text = nullptr;
  if (message->FindString("data", &text) != B_OK)
    return Answer(message, B_BAD_VALUE);
  // A null setter marks a read-only property. The data is tested first, so a write without a
  // string gets B_BAD_VALUE and one with a string gets B_NOT_ALLOWED.
  if (!set)
    return Answer(message, B_NOT_ALLOWED);
  set(target, text);
  return Answer(message, B_OK);
}

// Bool counterpart of StringProperty. It has no read-only form, so set must not be null.
bool BoolProperty(BMessage* message, bool value, void (*set)(void*, bool), void* target)
{
  if (message->what == B_GET_PROPERTY) {
    BMessage reply(B_REPLY);
    reply.AddBool("result", value);
    return Answer(message, B_OK, &reply);
  }
  if (message->what != B_SET_PROPERTY)
    return Refuse(message, B_BAD_SCRIPT_SYNTAX, "The property is only read and written");
  bool flag = false;
  if (message->FindBool("data", &flag) != B_OK)
    return Answer(message, B_BAD_VALUE);
  set(target, flag);
  return Answer(message, B_OK);
}

// As BoolProperty, for numbers: data that is missing or of another type gives B_BAD_VALUE and
// leaves the target untouched.
bool Int32Property(BMessage* message, int32 value, void (*set)(void*, int32), void* target)
{
  if (message->what == B_GET_PROPERTY) {
    BMessage reply(B_REPLY);
    reply.AddInt32("result", value);
    return Answer(message, B_OK, &reply);
  }
  if (message->what != B_SET_PROPERTY)
    return Refuse(message, B_BAD_SCRIPT_SYNTAX, "The property is only read and written");
  int32 number = 0;
  if (message->FindInt32("data", &number) != B_OK)
    return Answer(message, B_BAD_VALUE);
  set(target, number);
  return Answer(message, B_OK);
}

// Invoking a control does what a click on it does; a disabled control is not invoked.
bool ExecuteControl(BControl* control, BMessage* message)
{
  if (message->what != B_EXECUTE_PROPERTY)
    return Refuse(message, B_BAD_SCRIPT_SYNTAX, "A control is invoked with B_EXECUTE_PROPERTY");
  // The reply's error is what Invoke returned, so the sender learns whether the invocation itself
  // worked.
  return Answer(message, control->IsEnabled() ? control->Invoke() : B_NOT_ALLOWED);
}

bool HandleControl(BControl* control, BMessage* message, const Specifier& current)
{
  // A message with no specifier left is aimed at the control itself and means the same as naming
  // Invoke; both accept only B_EXECUTE_PROPERTY.
  if (!current.present || current.Direct("Invoke"))
    return ExecuteControl(control, message);
  if (current.Direct("Label")) {
    // The lambda captures nothing, so it converts to a plain function pointer. The target travels
    // as void* and must be passed with the very pointer type the lambda casts back to.
    return StringProperty(
        message, control->Label(),
        [](void* c, const char* text) { static_cast<BControl*>(c)->SetLabel(text); }, control);
  }
  if (current.Direct("Value")) {
    return Int32Property(
        message, control->Value(), [](void* c, int32 value) { static_cast<BControl*>(c)->SetValue(value); },
        control);
  }
  if (current.Direct("Enabled")) {
    return BoolProperty(
        message, control->IsEnabled(),
        [](void* c, bool flag) { static_cast<BControl*>(c)->SetEnabled(flag); }, control);
  }
  // Not known here, but HandleView still offers the message to HandleAnyView, which answers Focus
  // and InternalName.
  return false;
}

bool HandleStringView(BStringView* view, BMessage* message, const Specifier& current)
{
  if (!current.Direct("Text"))
    return false;
  return StringProperty(
      message, view->Text(), [](void* v, const char* text) { static_cast<BStringView*>(v)->SetText(text); },
      view);
}

// Choosing an item as the user would in the open menu: a radio menu marks it, then it is invoked.
status_t ChooseItem(BMenuItem* item)
{
  // Both refusals come before the marking, so an item that cannot be chosen leaves the radio mark
  // where it was.
  if (item->Submenu())
    return B_BAD_VALUE;
  if (!item->IsEnabled())
    return B_NOT_ALLOWED;
  // Marked before Invoke, so that whoever handles the invocation finds the new choice in the menu.
  if (item->Menu() && item->Menu()->IsRadioMode())
    item->SetMarked(true);
  return item->Invoke();
}

// An item by its label, in the menu or its submenus. A label names a plain item before an item
// opening a submenu: with "label from marked" that one carries the label of its marked item. An
// item opening a submenu is also found by the submenu's name.
BMenuItem* FindItemNamed(BMenu* menu, const char* name, bool superitems)
{
  // Searches depth first for one kind per call: plain items when superitems is false, items
  // opening a submenu when it is true. When labels repeat, the first match wins, even one inside
  // an earlier submenu.
  for (int32 i = 0; i < menu->CountItems(); i++) {
    BMenuItem* item = menu->ItemAt(i);
    BMenu* submenu = item->Submenu();
    if (!submenu && !superitems && !item->IsSeparator() && strcmp(item->Label(), name) == 0)
      return item;
    if (submenu && superitems && (strcmp(item->Label(), name) == 0 || strcmp(submenu->Name(), name) == 0))
      return item;
    if (submenu) {
      if (BMenuItem* found = FindItemNamed(submenu, name, superitems))
        return found;
    }
  }
  return nullptr;
}

bool HandleMenuItem(BMenuField* field, BMessage* message, const Specifier& itemSpecifier)
{
  BMenu* menu = field->Menu();
  BMenuItem* item = nullptr;
  if (menu && itemSpecifier.what == B_NAME_SPECIFIER) {
    const char* name = itemSpecifier.data.GetString("name", "");
    // Two full passes, since a single one would meet the superitem first. If the marked item of a
    // submenu is 12, its superitem may be labelled 12 too; the first pass skips that one and finds
    // the plain item inside.
    item = FindItemNamed(menu, name, false);
    if (!item)
      item = FindItemNamed(menu, name, true);
  } else if (menu && itemSpecifier.what == B_INDEX_SPECIFIER)
    item = menu->ItemAt(itemSpecifier.data.GetInt32("index", -1));
  // A separator can be reached by index, as it counts among the items, but it is refused like a
  // missing item. A field without a menu ends here as well, with item still null.
  if (!item || item->IsSeparator()) {
    return Refuse(message, itemSpecifier.what == B_INDEX_SPECIFIER ? B_BAD_INDEX : B_NAME_NOT_FOUND,
                  "No such menu item");
  }
  // Steps past the Item specifier to the one naming the item's property. The message has now lost
  // the specifier other handlers would look at, so every path from here on must answer.
  message->PopSpecifier();
  Specifier current(message);
  // With no further specifier the item itself is meant: index 2 with B_EXECUTE_PROPERTY chooses
  // the third item, while B_GET_PROPERTY is refused.
  if (!current.present) {
    if (message->what != B_EXECUTE_PROPERTY)
      return Refuse(message, B_BAD_SCRIPT_SYNTAX, "A menu item is chosen with B_EXECUTE_PROPERTY");
    return Answer(message, ChooseItem(item));
  }
  if (current.Direct("Label")) {
    return StringProperty(
        message, item->Label(), [](void* i, const char* text) { static_cast<BMenuItem*>(i)->SetLabel(text); },
        item);
  }
  if (current.Direct("Marked")) {
    return BoolProperty(
        message, item->IsMarked(), [](void* i, bool flag) { static_cast<BMenuItem*>(i)->SetMarked(flag); },
        item);
  }
  if (current.Direct("Enabled")) {
    return BoolProperty(
        message, item->IsEnabled(), [](void* i, bool flag) { static_cast<BMenuItem*>(i)->SetEnabled(flag); },
        item);
  }
  return Refuse(message, B_BAD_SCRIPT_SYNTAX, "Didn't understand the menu item's property");
}

bool HandleMenuField(BMenuField* field, BMessage* message, const Specifier& current)
{
  if (current.present && current.property == "Item" &&
      (current.what == B_NAME_SPECIFIER || current.what == B_INDEX_SPECIFIER))
    return HandleMenuItem(field, message, current);
  if (current.Direct("Label")) {
    return StringProperty(
        message, field->Label(),
        [](void* f, const char* text) { static_cast<BMenuField*>(f)->SetLabel(text); }, field);
  }
  // The null setter makes the text readable only.
  if (current.Direct("Text"))
    return StringProperty(message, field->Text().String(), nullptr, field);
  if (current.Direct("Enabled")) {
    return BoolProperty(
        message, field->IsEnabled(),
        [](void* f, bool flag) { static_cast<BMenuField*>(f)->SetEnabled(flag); }, field);
  }
  return false;
}

// What every view answers beside its frame and hidden state.
bool HandleAnyView(BView* view, BMessage* message, const Specifier& current)
{
  if (current.Direct("Focus")) {
    return BoolProperty(
        message, view->IsFocus(), [](void* v, bool flag) { static_cast<BView*>(v)->MakeFocus(flag); }, view);
  }
  // The remaining properties can only be read; a set or execute goes back unanswered.
  if (message->what != B_GET_PROPERTY)
    return false;
  // The name and the messenger are added as "result", whereas GetSupportedSuites fills the reply
  // itself.
  BMessage reply(B_REPLY);
  if (current.Direct("InternalName"))
    reply.AddString("result", view->Name());
  else if (current.Direct("Messenger"))
    reply.AddMessenger("result", BMessenger(view));
  else if (current.Direct("Suites"))
    view->GetSupportedSuites(&reply);
  else
    return false;
  return Answer(message, B_OK, &reply);
}

// Lets the reply carry an empty "result" when no view has the focus or no default button is set.
const char* NameOf(const BView* view)
{
  return view ? view->Name() : "";
}

}  // namespace

bool KeepsAtWindow(BWindow*, BMessage* message, int what, const char* property)
{
  return IsScripting(message) && what == B_DIRECT_SPECIFIER && property &&
         (strcmp(property, "Focus") == 0 || strcmp(property, "DefaultButton") == 0);
}

bool KeepsAtView(BView* view, BMessage* message, int what, const char* property)
{
  if (!IsScripting(message) || !property)
    return false;
  if (what == B_DIRECT_SPECIFIER)
    return true;
  // Item leads on into a menu, so only a menu field keeps it, and only when a name or an index
  // says which item.
  return strcmp(property, "Item") == 0 && (what == B_NAME_SPECIFIER || what == B_INDEX_SPECIFIER) &&
         dynamic_cast<BMenuField*>(view) != nullptr;
}

bool Handle(BWindow* window, BMessage* message)
{
  Specifier current(message);
  if (current.Direct("Focus")) {
    if (message->what == B_GET_PROPERTY) {
      BMessage reply(B_REPLY);
      reply.AddString("result", NameOf(window->CurrentFocus()));
      return Answer(message, B_OK, &reply);
    }
    // Setting names the view to focus; an empty name takes the focus away.
    const char* name = nullptr;
    // The kind of request is tested first, so the name is looked up only in a set.
    if (message->what != B_SET_PROPERTY || message->FindString("data", &name) != B_OK)
      return Answer(message, B_BAD_VALUE);
    if (!*name) {
      if (BView* focus = window->CurrentFocus())
        focus->MakeFocus(false);
      // Taking the focus away succeeds even when no view had it.
      return Answer(message, B_OK);
    }
    BView* view = window->FindView(name);
    if (!view)
      return Refuse(message, B_NAME_NOT_FOUND, "No such view");
    view->MakeFocus(true);
    return Answer(message, B_OK);
  }
  // Only reading is answered here; a set falls through to false.
  if (current.Direct("DefaultButton") && message->what == B_GET_PROPERTY) {
    BMessage reply(B_REPLY);
    reply.AddString("result", NameOf(window->DefaultButton()));
    return Answer(message, B_OK, &reply);
  }
  return false;
}

bool HandleView(BView* view, BMessage* message)
{
  if (!IsScripting(message))
    return false;
  // Read once and shared by the handlers below. Only HandleMenuItem moves the message on to its
  // next specifier, and it then answers in every case, so this copy is still current for whichever
  // handler comes next.
  Specifier current(message);
  if (auto* control = dynamic_cast<BControl*>(view); control && HandleControl(control, message, current))
    return true;
  if (auto* text = dynamic_cast<BStringView*>(view); text && HandleStringView(text, message, current))
    return true;
  if (auto* field = dynamic_cast<BMenuField*>(view); field && HandleMenuField(field, message, current))
    return true;
  // Without a specifier no property is named, so a view that is not a control leaves the message
  // unanswered.
  return current.present && HandleAnyView(view, message, current);
}

}  // namespace BPrivate::scripting
