// Scripting messages with arbitrary values, as any program on the session bus may send them to a
// window: properties of the window and of its views set (or asked for) with data of any type.
// Whatever comes, the window answers, keeps a frame the screen shows, and goes on.
#include <AppDefs.h>
#include <Button.h>
#include <Message.h>
#include <Messenger.h>
#include <Screen.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>
#include <WindowGeometry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kProperties[] = {"Frame", "Title",   "Hidden", "Focus",  "DefaultButton", "Label",
                                   "Value", "Enabled", "Text",   "Invoke", "InternalName",  "Messenger"};
const char* const kViews[] = {nullptr, "outer", "inner", "button", "text", "nowhere"};
const uint32 kCommands[] = {B_SET_PROPERTY, B_GET_PROPERTY, B_EXECUTE_PROPERTY, B_COUNT_PROPERTIES};

BWindow* sWindow = nullptr;

// Reads the input from the front, giving zeros once it is used up.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
  uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }
  template <typename T>
  T Value()
  {
    T value{};
    uint8_t bytes[sizeof(T)] = {};
    for (uint8_t& byte : bytes) byte = Byte();
    memcpy(&value, bytes, sizeof(T));
    return value;
  }
  std::string Text()
  {
    size_t length = Byte() % 64;
    std::string text;
    for (size_t i = 0; i < length; i++) text.push_back(static_cast<char>(Byte()));
    return text;
  }

 private:
  const uint8_t* fData;
  size_t fSize;
  size_t fAt = 0;
};

void AddData(BMessage* message, Input& in)
{
  switch (in.Byte() % 8) {
    case 0:
      message->AddRect("data",
                       BRect(in.Value<float>(), in.Value<float>(), in.Value<float>(), in.Value<float>()));
      break;
    case 1:
      message->AddPoint("data", BPoint(in.Value<float>(), in.Value<float>()));
      break;
    case 2:
      message->AddString("data", in.Text().c_str());
      break;
    case 3:
      message->AddBool("data", (in.Byte() & 1) != 0);
      break;
    case 4:
      message->AddInt32("data", in.Value<int32>());
      break;
    case 5:
      message->AddFloat("data", in.Value<float>());
      break;
    case 6:
      message->AddInt64("data", in.Value<int64>());
      break;
    default:
      break;  // no data at all
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (freopen("/dev/null", "w", stdout) == nullptr)
    abort();
  setenv("PLATFORM_DISPLAY", "headless", 1);
  sWindow = new BWindow(BRect(50, 60, 369, 239), "scripted", B_TITLED_WINDOW, 0);
  BView* outer = new BView(BRect(5, 5, 204, 104), "outer", B_FOLLOW_NONE, B_WILL_DRAW);
  outer->AddChild(new BView(BRect(10, 10, 29, 19), "inner", B_FOLLOW_NONE, B_WILL_DRAW));
  outer->AddChild(new BButton(BRect(40, 10, 120, 34), "button", "Press", new BMessage('prsd')));
  outer->AddChild(new BStringView(BRect(10, 50, 150, 70), "text", "some text"));
  sWindow->AddChild(outer);
  sWindow->Show();
  return 0;
}

// One or more requests: a command, a property, a view (or the window itself), and data of a
// type the input picks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Input in(data, size);
  int requests = 1 + in.Byte() % 4;
  BMessenger window(sWindow);
  for (int i = 0; i < requests; i++) {
    BMessage request(kCommands[in.Byte() % (sizeof(kCommands) / sizeof(kCommands[0]))]);
    AddData(&request, in);
    request.AddSpecifier(kProperties[in.Byte() % (sizeof(kProperties) / sizeof(kProperties[0]))]);
    if (const char* view = kViews[in.Byte() % (sizeof(kViews) / sizeof(kViews[0]))])
      request.AddSpecifier("View", view);
    BMessage reply;
    status_t sent = window.SendMessage(&request, &reply, 5000000, 5000000);
    if (sent != B_OK) {
      fprintf(stderr, "the window stopped answering: %s\n", strerror(sent));
      abort();
    }
  }
  // Shown again, whatever a request hid, so that the next input finds it running.
  BMessage show(B_SET_PROPERTY);
  show.AddSpecifier("Hidden");
  show.AddBool("data", false);
  BMessage frame(B_GET_PROPERTY);
  frame.AddSpecifier("Frame");
  BMessage shownReply, reply;
  if (window.SendMessage(&show, &shownReply, 5000000, 5000000) != B_OK ||
      window.SendMessage(&frame, &reply, 5000000, 5000000) != B_OK)
    abort();
  // A script may make the window as small as its limits allow, never larger than the screen,
  // never off it, never with a side that is not a number.
  BRect shown, screen = BScreen().Frame();
  if (reply.FindRect("result", &shown) != B_OK || !is_finite_rect(shown) || !shown.IsValid() ||
      shown.Width() > screen.Width() || shown.Height() > screen.Height() || !shown.Intersects(screen)) {
    fprintf(stderr, "the window's frame is (%g, %g, %g, %g)\n", shown.left, shown.top, shown.right,
            shown.bottom);
    abort();
  }
  return 0;
}
