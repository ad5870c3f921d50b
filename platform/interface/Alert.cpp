/*
 * Builds a modal alert window, shows it and delivers the index of the chosen button. The
 * constructor creates the buttons and Layout sizes the window around the wrapped text. Both forms
 * of Go enter the alert in the registry before showing it. Clicks and shortcut keys end in a
 * button's message, which MessageReceived passes to Choose. Choose records the index in the shared
 * AlertState, sends the invoker's message if there is one, wakes a waiting Go and quits the
 * window.
 */
#include <Alert.h>
#include <Button.h>
#include <Font.h>
#include <Invoker.h>
#include <Message.h>
#include <View.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "interface/AlertRegistry.h"
#include "interface/WidgetHooks.h"
#include "interface/WidgetLook.h"

namespace look = BPrivate::look;

namespace BPrivate {
// What Go() waits on; it outlives the alert, which deletes itself when a button is chosen.
struct AlertState {
  // Guards done and result, which the alert's thread writes and the thread waiting in Go() reads.
  std::mutex lock;
  std::condition_variable chosen;
  bool done = false;
  int32 result = -1;
};
}  // namespace BPrivate

namespace {
constexpr float kMargin = 12;
constexpr float kIconSize = 32;
constexpr float kTextLeft = kMargin + kIconSize + 12;
constexpr float kTextWidth = 260;
constexpr float kButtonHeight = 24;
constexpr float kButtonGap = 8;
constexpr float kUsualButtonWidth = 75;

// Breaks the text at its line ends and between words so that no line is wider than width.
std::vector<std::string> WrapText(const BFont& font, const std::string& text, float width)
{
  // An empty text still gives one empty line, and a line end at the very end of the text adds an
  // empty last line, because start may equal the text's size.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t position = 0;
    while (position <= paragraph.size()) {
      size_t space = paragraph.find(' ', position);
      std::string word =
          paragraph.substr(position, space == std::string::npos ? std::string::npos : space - position);
      std::string candidate = line.empty() ? word : line + " " + word;
      // A word that starts a line is accepted without measuring, so a single long word is never
      // split. Otherwise the line is closed as soon as adding the next word would exceed the
      // width, and that word opens the next line.
      if (!line.empty() && font.StringWidth(candidate.c_str()) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (space == std::string::npos)
        break;
      position = space + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

class AlertView : public BView {
 public:
  AlertView(BRect frame, alert_type type, std::vector<std::string> lines)
      : BView(frame, "alert view", B_FOLLOW_ALL, B_WILL_DRAW), fType(type), fLines(std::move(lines))
  {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
  }

  void Draw(BRect) override
  {
    SetHighColor(ViewColor());
    FillRect(Bounds());
    DrawIcon(BRect(kMargin, kMargin, kMargin + kIconSize - 1, kMargin + kIconSize - 1));
    font_height height;
    GetFontHeight(&height);
    float lineHeight = std::ceil(height.ascent + height.descent + height.leading);
    float baseline = kMargin + std::ceil(height.ascent);
    // DrawIcon leaves its own low and high colours behind, so both are set again before the text
    // is drawn.
    SetLowColor(ViewColor());
    SetHighColor(look::Text());
    for (const std::string& line : fLines) {
      DrawString(line.c_str(), BPoint(fType == B_EMPTY_ALERT ? kMargin : kTextLeft, baseline));
      baseline += lineHeight;
    }
  }

 private:
  void DrawIcon(BRect box)
  {
    rgb_color colour;
    const char* glyph;
    switch (fType) {
      case B_INFO_ALERT:
        colour = make_color(52, 120, 200);
        glyph = "i";
        break;
      case B_IDEA_ALERT:
        colour = make_color(230, 170, 20);
        glyph = "?";
        break;
      case B_WARNING_ALERT:
        colour = make_color(235, 150, 20);
        glyph = "!";
        break;
      case B_STOP_ALERT:
        colour = make_color(205, 45, 45);
        glyph = "!";
        break;
      default:
        // An alert without an icon leaves here, before any colour or font is changed.
        return;
    }
    SetHighColor(colour);
    if (fType == B_WARNING_ALERT) {
      FillTriangle(BPoint(box.left + kIconSize / 2, box.top), box.RightBottom(), box.LeftBottom());
    } else {
      FillEllipse(box);
    }
    BFont saved;
    // The view's font is put back at the end, since Draw measures and draws the text lines after
    // this call; they would otherwise come out in the bold glyph font.
    GetFont(&saved);
    BFont bold(be_bold_font);
    bold.SetSize(20);
    SetFont(&bold);
    SetLowColor(colour);
    // The triangle is narrow at the top, so its glyph sits 4 pixels lower than in the round icons.
    BRect glyphBox = fType == B_WARNING_ALERT ? box.OffsetByCopy(0, 4) : box;
    look::DrawCentredText(this, glyphBox, glyph, make_color(255, 255, 255));
    SetFont(&saved);
  }

  alert_type fType;
  std::vector<std::string> fLines;
};
}  // namespace

BAlert::BAlert(const char* title, const char* text, const char* button1, const char* button2,
               const char* button3, button_width width, alert_type type)
    : BWindow(BRect(100, 100, 400, 200), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_NOT_CLOSABLE),
      fText(text ? text : ""),
      fType(type),
      fState(std::make_shared<BPrivate::AlertState>())
{
  const char* labels[] = {button1, button2, button3};
  // The first null label ends the list: with button2 null, button3 is ignored.
  for (const char* label : labels) {
    if (!label)
      break;
    auto* message = new BMessage(BPrivate::kAlertButton);
    // The size before the push is the new button's index, so the messages carry 0, 1 and 2 from
    // left to right.
    message->AddInt32("which", static_cast<int32>(fButtons.size()));
    fButtons.push_back(new BButton(BRect(0, 0, 10, 10), label, label, message,
                                   B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW));
    // fShortcuts runs parallel to fButtons, and 0 means no shortcut. The index checks elsewhere
    // test only the button count, so both must grow together.
    fShortcuts.push_back(0);
  }
  Layout(width);
}

BAlert::~BAlert()
{
  // Choose has normally removed the entry already; this covers an alert destroyed without a
  // choice.
  BPrivate::AlertRegistry::Remove(BMessenger(this));
  delete fInvoker;
}

void BAlert::Layout(button_width width)
{
  BFont font(be_plain_font);
  std::vector<std::string> lines = WrapText(font, fText, kTextWidth);
  font_height height;
  font.GetHeight(&height);
  float lineHeight = std::ceil(height.ascent + height.descent + height.leading);
  float textHeight = lineHeight * lines.size();

  std::vector<float> widths;
  float widest = 0;
  for (BButton* button : fButtons) {
    float w = std::ceil(font.StringWidth(button->Label()) + 24);
    widths.push_back(w);
    widest = std::max(widest, w);
  }
  // For labels needing 50 and 90, the usual and fixed widths give 75 and 90, the widest gives 90
  // and 90, and B_WIDTH_FROM_LABEL keeps 50 and 90.
  for (float& w : widths) {
    if (width == B_WIDTH_FROM_WIDEST)
      w = widest;
    else if (width == B_WIDTH_AS_USUAL || width == B_WIDTH_FIXED)
      w = std::max(w, kUsualButtonWidth);
  }
  float buttonsWidth = 0;
  for (float w : widths) buttonsWidth += w + kButtonGap;

  // The text column needs 56 + 260 + 12 = 328. Three buttons of 75 need 3 * 83 + 24 = 273, so the
  // window stays 328 wide; only wider buttons stretch it.
  float windowWidth = std::max(kTextLeft + kTextWidth + kMargin, buttonsWidth + 2 * kMargin);
  float contentTop = kMargin + std::max(textHeight, fType == B_EMPTY_ALERT ? 0 : kIconSize);
  float windowHeight = contentTop + 14 + kButtonHeight + kMargin;
  ResizeTo(windowWidth, windowHeight);
  CenterOnScreen();

  auto* view = new AlertView(Bounds(), fType, lines);
  AddChild(view);
  float right = windowWidth - kMargin;
  float top = windowHeight - kMargin - kButtonHeight;
  // Placed from the right edge inwards: in a window 328 wide, three buttons of 75 start at 241,
  // 158 and 75.
  for (int32 i = CountButtons() - 1; i >= 0; i--) {
    BButton* button = fButtons[i];
    button->MoveTo(right - widths[i], top);
    button->ResizeTo(widths[i], kButtonHeight);
    view->AddChild(button);
    right -= widths[i] + kButtonGap;
  }
  if (!fButtons.empty())
    fButtons.back()->MakeDefault(true);
}

void BAlert::SetShortcut(int32 index, char key)
{
  if (index >= 0 && index < CountButtons())
    fShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const
{
  return index >= 0 && index < CountButtons() ? fShortcuts[index] : 0;
}

BButton* BAlert::ButtonAt(int32 index) const
{
  return index >= 0 && index < CountButtons() ? fButtons[index] : nullptr;
}

void BAlert::Register()
{
  BPrivate::OpenAlert entry;
  entry.window = BMessenger(this);
  entry.title = Title();
  entry.text = fText;
  for (BButton* button : fButtons) entry.buttons.push_back(button->Label());
  BPrivate::AlertRegistry::Add(entry);
}

int32 BAlert::Go()
{
  // A copy of the shared pointer keeps the state alive after the alert has deleted itself; no
  // member may be used once Show() has been called.
  std::shared_ptr<BPrivate::AlertState> state = fState;
  BWindow* caller = BPrivate::widgets::CallerWindow();
  Register();
  Show();  // from here on the alert may be gone at any moment

  std::unique_lock<std::mutex> lock(state->lock);
  if (!caller) {
    // The predicate is tested before sleeping, so a button chosen before this thread gets here is
    // not missed.
    state->chosen.wait(lock, [&state] { return state->done; });
    return state->result;
  }
  // Waiting in a window's own thread: that window cannot handle its messages meanwhile, but
  // it still draws what it was asked to.
  while (!state->done) {
    state->chosen.wait_for(lock, std::chrono::milliseconds(50));
    if (state->done)
      break;
    // The lock is released while drawing so that Choose can record a button in the meantime.
    lock.unlock();
    if (caller->IsLocked())
      caller->UpdateIfNeeded();
    lock.lock();
  }
  return state->result;
}

status_t BAlert::Go(BInvoker* invoker)
{
  // Set before Show(), because a button can be chosen as soon as the window is up. The alert owns
  // the invoker from here and deletes it in its destructor.
  fInvoker = invoker;
  Register();
  Show();
  return B_OK;
}

void BAlert::Choose(int32 index)
{
  if (index < 0 || index >= CountButtons())
    return;
  {
    std::lock_guard<std::mutex> guard(fState->lock);
    // The first choice wins: a second button message still in the queue must not change the result
    // or send another reply.
    if (fState->done)
      return;
    fState->done = true;
    fState->result = index;
  }
  if (fInvoker && fInvoker->Message()) {
    // The index is added to a copy, which leaves the invoker's own message unchanged.
    BMessage reply(*fInvoker->Message());
    reply.AddInt32("which", index);
    fInvoker->Invoke(&reply);
  }
  BPrivate::AlertRegistry::Remove(BMessenger(this));
  fState->chosen.notify_all();
  // Comes last because quitting destroys the alert, so nothing after it may touch a member.
  Quit();
}

void BAlert::MessageReceived(BMessage* message)
{
  if (message->what == BPrivate::kAlertButton) {
    int32 which = -1;
    if (message->FindInt32("which", &which) == B_OK)
      Choose(which);
    return;
  }
  BWindow::MessageReceived(message);
}

void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
  // Shortcuts are checked before the normal dispatch, so they work whichever view has the focus.
  // Only the first byte is compared, and case matters. A key whose button is disabled goes on to
  // the window as usual.
  if (message->what == B_KEY_DOWN) {
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) == B_OK && bytes && bytes[0]) {
      for (int32 i = 0; i < CountButtons(); i++) {
        if (fShortcuts[i] && fShortcuts[i] == bytes[0] && fButtons[i]->IsEnabled()) {
          fButtons[i]->Invoke();
          return;
        }
      }
    }
  }
  BWindow::DispatchMessage(message, handler);
}
