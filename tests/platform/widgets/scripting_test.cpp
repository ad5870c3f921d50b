/*
 * Sends scripting requests to a window in the same process and checks the replies, the widgets'
 * own state and the messages the window receives. ScriptingScene builds the widgets, and Ask()
 * turns a list of specifiers into a synchronous request. Since the window's thread has to answer,
 * a test takes the window lock only in short scopes between requests. Two tables cover plain reads
 * and refused requests; the other tests change state, invoke widgets or move the focus, then read
 * the result back by script or directly from the objects.
 */
#include <AppDefs.h>
#include <Button.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <PopUpMenu.h>
#include <StringView.h>

#include <cstring>

#include "WidgetScene.h"

namespace {

// The four codes differ so that a received message tells which widget or item sent it.
enum { kDone = 'done', kExpand = 'expd', kSmall = 'smal', kLarge = 'larg' };

// A program's own view that answers a property of its own and leaves the rest to BView, skipping
// BStringView's part on purpose (as a subclass that handles everything itself might).
class OwnValueView : public BStringView {
 public:
  OwnValueView(BRect frame) : BStringView(frame, "own", "2024") {}
  void MessageReceived(BMessage* message) override
  {
    int32 index;
    BMessage specifier;
    int32 what;
    const char* property;
    // The order of the conditions matters: property is set only when GetCurrentSpecifier()
    // succeeds, so strcmp() must come after that check.
    if (message->what == B_GET_PROPERTY &&
        message->GetCurrentSpecifier(&index, &specifier, &what, &property) == B_OK &&
        strcmp(property, "Value") == 0) {
      BMessage reply(B_REPLY);
      reply.AddInt32("result", 2024);
      reply.AddInt32("error", B_OK);
      message->SendReply(&reply);
      return;
    }
    // Any other property goes on from here, which is how the "Text" of "own" still has to come
    // back as "2024" although BStringView's handler is passed over.
    BView::MessageReceived(message);
  }
};

// Every test starts from the same widgets: "Small" marked in the submenu, "done" as the default
// button and nothing focused. The items of fMenu count as 0 "Expand View", 1 separator, 2 "Size",
// which the tests by index rely on.
class ScriptingScene : public WidgetScene {
 protected:
  void SetUp() override
  {
    WidgetScene::SetUp();
    fDate = Add(new BStringView(BRect(10, 10, 209, 29), "rdate", "Mon 3 May 2027"));
    fDone = Add(new BButton(BRect(10, 40, 89, 64), "done", "Done", new BMessage(kDone)));
    fMenu = new BMenu("Menu");
    fMenu->AddItem(new BMenuItem("Expand View", new BMessage(kExpand), 'E'));
    fMenu->AddSeparatorItem();
    auto* sizes = new BPopUpMenu("Size");
    sizes->AddItem(new BMenuItem("Small", new BMessage(kSmall)));
    sizes->AddItem(new BMenuItem("Large", new BMessage(kLarge)));
    // A pop-up menu is in radio mode by default, so marking one item later takes the mark from the
    // other. Tests that choose "Large" depend on "Small" starting out marked.
    sizes->ItemAt(0)->SetMarked(true);
    fMenu->AddItem(sizes);
    fField = Add(new BMenuField(BRect(100, 40, 219, 64), "menMF", "Options", fMenu));
    fOwn = Add(new OwnValueView(BRect(10, 80, 109, 99)));
    WindowLock lock(fWindow);
    // Gives the window's "DefaultButton" property something to answer; TextsAndLabelsAreRead
    // expects "done" from it.
    fDone->MakeDefault(true);
  }

  // Sends a scripting request to the window and waits for its answer.
  BMessage Ask(uint32 what, std::initializer_list<std::pair<const char*, const char*>> specifiers,
               const BMessage* data = nullptr)
  {
    // When data is given, it replaces this message completely, so the command is set once more
    // after the copy and the specifiers are added only after that.
    BMessage request(what);
    if (data)
      request = *data, request.what = what;
    // Innermost first: the list reads from the property out to its view.
    for (const auto& [property, name] : specifiers) {
      // A null name stands for a direct specifier, the property itself; a name picks one object of
      // that kind, such as {"View", "done"}.
      if (name)
        request.AddSpecifier(property, name);
      else
        request.AddSpecifier(property);
    }
    BMessage reply;
    // This waits for the window's thread to reply, so the caller must not hold the window lock
    // here, or neither side could go on.
    EXPECT_EQ(BMessenger(fWindow).SendMessage(&request, &reply), B_OK);
    return reply;
  }

  // Three overloads fill the "data" field that a B_SET_PROPERTY request carries, and the
  // argument's type decides the field's type. A string literal lands here and not in the bool
  // overload, because turning an array into a pointer ranks as an exact match while pointer to
  // bool is a conversion.
  static BMessage Data(const char* text)
  {
    BMessage data;
    data.AddString("data", text);
    return data;
  }
  static BMessage Data(bool flag)
  {
    BMessage data;
    data.AddBool("data", flag);
    return data;
  }
  static BMessage Data(int32 value)
  {
    BMessage data;
    data.AddInt32("data", value);
    return data;
  }

  BStringView* fDate = nullptr;
  BButton* fDone = nullptr;
  BMenu* fMenu = nullptr;
  BMenuField* fField = nullptr;
  OwnValueView* fOwn = nullptr;
};

struct StringCase {
  // A vector owns its pairs. An initializer_list, as Ask() takes, would only refer to a temporary
  // array and could not be kept in a table.
  std::vector<std::pair<const char*, const char*>> specifiers;
  const char* expected;
};

TEST_F(ScriptingScene, TextsAndLabelsAreRead)
{
  // The last entry has no "View", so the window itself answers. For the menu field, "Label" is its
  // own label, "Text" gives "Menu", and an "Item" specifier goes on into the menu and its submenu:
  // "Small" is found although it lies inside "Size".
  const StringCase cases[] = {
      {{{"Text", nullptr}, {"View", "rdate"}}, "Mon 3 May 2027"},
      {{{"Label", nullptr}, {"View", "done"}}, "Done"},
      {{{"Label", nullptr}, {"View", "menMF"}}, "Options"},
      {{{"Text", nullptr}, {"View", "menMF"}}, "Menu"},
      {{{"Label", nullptr}, {"Item", "Small"}, {"View", "menMF"}}, "Small"},
      {{{"Label", nullptr}, {"Item", "Size"}, {"View", "menMF"}}, "Small"},  // label from marked
      {{{"Text", nullptr}, {"View", "own"}}, "2024"},
      {{{"InternalName", nullptr}, {"View", "rdate"}}, "rdate"},
      {{{"DefaultButton", nullptr}}, "done"},
  };
  for (const StringCase& c : cases) {
    BMessage request(B_GET_PROPERTY);
    for (const auto& [property, name] : c.specifiers)
      name ? request.AddSpecifier(property, name) : request.AddSpecifier(property);
    BMessage reply;
    ASSERT_EQ(BMessenger(fWindow).SendMessage(&request, &reply), B_OK);
    EXPECT_EQ(reply.what, uint32(B_REPLY)) << c.expected;
    // "(none)" shows that a result is missing, which an empty string would not tell apart from an
    // empty text.
    EXPECT_STREQ(reply.GetString("result", "(none)"), c.expected);
    EXPECT_EQ(reply.GetInt32("error", -1), B_OK) << c.expected;
  }
}

TEST_F(ScriptingScene, StatesAreReadAndWritten)
{
  // Each state is written by script and then checked from a second side, either with a getter
  // under the lock or with another request. The fallback values are the opposite of what is
  // expected, so a missing "result" fails the check.
  BMessage reply = Ask(B_GET_PROPERTY, {{"Enabled", nullptr}, {"View", "done"}});
  EXPECT_TRUE(reply.GetBool("result", false));
  BMessage disable = Data(false);
  reply = Ask(B_SET_PROPERTY, {{"Enabled", nullptr}, {"View", "done"}}, &disable);
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  {
    // The lock ends with this block. Held any longer, it would block the request that follows.
    WindowLock lock(fWindow);
    EXPECT_FALSE(fDone->IsEnabled());
  }
  EXPECT_FALSE(Ask(B_GET_PROPERTY, {{"Enabled", nullptr}, {"View", "done"}}).GetBool("result", true));

  // The cast names the int32 overload of Data() outright, so the field is stored as a number and
  // not as a bool.
  BMessage value = Data(int32(1));
  EXPECT_EQ(Ask(B_SET_PROPERTY, {{"Value", nullptr}, {"View", "done"}}, &value).GetInt32("error", -1), B_OK);
  EXPECT_EQ(Ask(B_GET_PROPERTY, {{"Value", nullptr}, {"View", "done"}}).GetInt32("result", -1), 1);

  BMessage text = Data("Tue 4 May 2027");
  EXPECT_EQ(Ask(B_SET_PROPERTY, {{"Text", nullptr}, {"View", "rdate"}}, &text).GetInt32("error", -1), B_OK);
  {
    WindowLock lock(fWindow);
    EXPECT_STREQ(fDate->Text(), "Tue 4 May 2027");
  }

  BMessage marked = Data(true);
  // Only "Large" is set here. That "Small" then reads as unmarked comes from the submenu's radio
  // mode, not from a request of its own.
  EXPECT_EQ(Ask(B_SET_PROPERTY, {{"Marked", nullptr}, {"Item", "Large"}, {"View", "menMF"}}, &marked)
                .GetInt32("error", -1),
            B_OK);
  EXPECT_FALSE(Ask(B_GET_PROPERTY, {{"Marked", nullptr}, {"Item", "Small"}, {"View", "menMF"}})
                   .GetBool("result", true))
      << "the radio menu kept two marks";
  BMessage off = Data(false);
  Ask(B_SET_PROPERTY, {{"Enabled", nullptr}, {"Item", "Expand View"}, {"View", "menMF"}}, &off);
  // This lock may last to the end of the test, as no request follows it.
  WindowLock lock(fWindow);
  EXPECT_FALSE(fMenu->ItemAt(0)->IsEnabled());
}

TEST_F(ScriptingScene, ExecutingAControlInvokesItAsAClickWould)
{
  BMessage reply = Ask(B_EXECUTE_PROPERTY, {{"View", "done"}});
  EXPECT_EQ(reply.what, uint32(B_REPLY));
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  // The reply says only that the request was accepted. The button's message arrives at the window
  // by itself and has to be waited for.
  ASSERT_TRUE(fWindow->WaitForMessages(kDone));
  BMessage message = fWindow->Received(kDone)[0];
  // An invoked control adds itself as "source". The pointer can be compared because the window and
  // the test share one process.
  EXPECT_EQ(message.GetPointer("source", nullptr), fDone);

  // The same with the property named.
  reply = Ask(B_EXECUTE_PROPERTY, {{"Invoke", nullptr}, {"View", "done"}});
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  // The count is a running total: one message from the bare request and one from "Invoke".
  ASSERT_TRUE(fWindow->WaitForMessages(kDone, 2));

  {
    WindowLock lock(fWindow);
    fDone->SetEnabled(false);
  }
  reply = Ask(B_EXECUTE_PROPERTY, {{"View", "done"}});
  EXPECT_EQ(reply.GetInt32("error", -1), B_NOT_ALLOWED);
  // A message sent by mistake would arrive late, so the count is taken only after things have
  // settled. It must still be 2 from the two earlier calls.
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kDone), 2);
}

TEST_F(ScriptingScene, ExecutingAMenuItemChoosesIt)
{
  BMessage reply = Ask(B_EXECUTE_PROPERTY, {{"Item", "Expand View"}, {"View", "menMF"}});
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kExpand));

  reply = Ask(B_EXECUTE_PROPERTY, {{"Item", "Large"}, {"View", "menMF"}});
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kLarge));
  // The submenu's label follows its marked item, so the change from "Small" to "Large" shows that
  // choosing an item also marks it.
  EXPECT_STREQ(
      Ask(B_GET_PROPERTY, {{"Label", nullptr}, {"Item", "Size"}, {"View", "menMF"}}).GetString("result", ""),
      "Large")
      << "a radio choice marks the item";

  // Submenus and separators are not chosen; by index, items count from the top.
  EXPECT_EQ(Ask(B_EXECUTE_PROPERTY, {{"Item", "Size"}, {"View", "menMF"}}).GetInt32("error", -1),
            B_BAD_VALUE);
  // Built by hand because Ask() passes names only. The int32 cast selects the specifier by index,
  // and index 0 is "Expand View".
  BMessage byIndex(B_EXECUTE_PROPERTY);
  byIndex.AddSpecifier("Item", int32(0));
  byIndex.AddSpecifier("View", "menMF");
  BMessage answer;
  ASSERT_EQ(BMessenger(fWindow).SendMessage(&byIndex, &answer), B_OK);
  EXPECT_EQ(answer.GetInt32("error", -1), B_OK);
  // Two in all: one chosen by name at the start of the test, one by index just now.
  ASSERT_TRUE(fWindow->WaitForMessages(kExpand, 2));
}

TEST_F(ScriptingScene, FocusIsReadAndMovedByName)
{
  // No view has the focus yet. The expected answer is a result that is present but empty, which
  // "(none)" keeps apart from no result.
  EXPECT_STREQ(Ask(B_GET_PROPERTY, {{"Focus", nullptr}}).GetString("result", "(none)"), "");
  BMessage name = Data("menMF");
  EXPECT_EQ(Ask(B_SET_PROPERTY, {{"Focus", nullptr}}, &name).GetInt32("error", -1), B_OK);
  EXPECT_STREQ(Ask(B_GET_PROPERTY, {{"Focus", nullptr}}).GetString("result", ""), "menMF");
  // The same property means two things: asked of the window it is the name of the focused view,
  // asked of a view it is a bool.
  EXPECT_TRUE(Ask(B_GET_PROPERTY, {{"Focus", nullptr}, {"View", "menMF"}}).GetBool("result", false));
  BMessage off = Data(false);
  // Setting false on the focused view gives the focus up without passing it on, so the window's
  // answer is empty again.
  Ask(B_SET_PROPERTY, {{"Focus", nullptr}, {"View", "menMF"}}, &off);
  EXPECT_STREQ(Ask(B_GET_PROPERTY, {{"Focus", nullptr}}).GetString("result", "(none)"), "");
}

TEST_F(ScriptingScene, AProgramsOwnViewAnswersItsOwnProperties)
{
  // A plain BStringView has no number to give here; 2024 can only come from OwnValueView's own
  // branch.
  BMessage reply = Ask(B_GET_PROPERTY, {{"Value", nullptr}, {"View", "own"}});
  EXPECT_EQ(reply.GetInt32("result", -1), 2024);
}

// One refused request with the answer it should get. In the table, B_MESSAGE_NOT_UNDERSTOOD goes
// with a view, item or property that cannot be resolved, and B_REPLY with a property that is known
// but refuses the value or the write.
struct ErrorCase {
  const char* name;
  uint32 command;
  std::vector<std::pair<const char*, const char*>> specifiers;
  uint32 replyWhat;
  status_t error;
  const char* data = nullptr;  // a string "data" to send along
};

TEST_F(ScriptingScene, WrongRequestsAreAnsweredWithAnError)
{
  const ErrorCase cases[] = {
      {"unknown view",
       B_GET_PROPERTY,
       {{"Text", nullptr}, {"View", "nowhere"}},
       B_MESSAGE_NOT_UNDERSTOOD,
       B_NAME_NOT_FOUND},
      {"unknown property",
       B_GET_PROPERTY,
       {{"Colour", nullptr}, {"View", "done"}},
       B_MESSAGE_NOT_UNDERSTOOD,
       B_BAD_SCRIPT_SYNTAX},
      {"text of a button",
       B_GET_PROPERTY,
       {{"Text", nullptr}, {"View", "done"}},
       B_MESSAGE_NOT_UNDERSTOOD,
       B_BAD_SCRIPT_SYNTAX},
      {"set without data", B_SET_PROPERTY, {{"Label", nullptr}, {"View", "done"}}, B_REPLY, B_BAD_VALUE},
      {"set a read-only text",
       B_SET_PROPERTY,
       {{"Text", nullptr}, {"View", "menMF"}},
       B_REPLY,
       B_NOT_ALLOWED,
       "Large"},
      {"unknown item",
       B_EXECUTE_PROPERTY,
       {{"Item", "Quit"}, {"View", "menMF"}},
       B_MESSAGE_NOT_UNDERSTOOD,
       B_NAME_NOT_FOUND},
      {"execute a string view",
       B_EXECUTE_PROPERTY,
       {{"View", "rdate"}},
       B_MESSAGE_NOT_UNDERSTOOD,
       B_BAD_SCRIPT_SYNTAX},
  };
  for (const ErrorCase& c : cases) {
    BMessage reply;
    BMessage message(c.command);
    if (c.data)
      message.AddString("data", c.data);
    for (const auto& [property, name] : c.specifiers)
      name ? message.AddSpecifier(property, name) : message.AddSpecifier(property);
    ASSERT_EQ(BMessenger(fWindow).SendMessage(&message, &reply), B_OK);
    EXPECT_EQ(reply.what, c.replyWhat) << c.name;
    // The fallback is B_OK, which no case expects, so a reply without "error" fails.
    EXPECT_EQ(reply.GetInt32("error", B_OK), c.error) << c.name;
    EXPECT_FALSE(reply.HasString("result")) << c.name;
  }
  BMessage badIndex(B_EXECUTE_PROPERTY);
  // The menu has three items, 0 to 2, so 7 lies past the end. An index out of range has its own
  // error, unlike an unknown name.
  badIndex.AddSpecifier("Item", int32(7));
  badIndex.AddSpecifier("View", "menMF");
  BMessage reply;
  ASSERT_EQ(BMessenger(fWindow).SendMessage(&badIndex, &reply), B_OK);
  EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_INDEX);
  Settle();
  // None of the refused requests may have made a button or an item send its message. Settle()
  // gives a stray one time to arrive before the count.
  EXPECT_EQ(fWindow->CountAll(), 0) << "a refused request changed something";
}

}  // namespace
