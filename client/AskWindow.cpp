/*
 * Turns a button press into a broadcast question for the date service and shows the reply.
 * AskAlmer makes sure the service runs, notes in fAsking which kind of answer is open, disables
 * the pressed button and sends the request. The reply comes back through MessageReceived and
 * CheckMessage to ShowAnswer, which uses fAsking to choose the line to fill. The asking button's
 * address travels with the request, and a reply that carries it back re-enables that button.
 */
#include "AskWindow.h"

#include <Button.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Roster.h>
#include <StringView.h>
#include <View.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "AskApplication.h"
#include "AskLabels.h"
#include "CalvoriaStarter.h"
#include "DateProtocol.h"
#include "KZLabel.h"
#include "KZLangMenu.h"

namespace {

constexpr uint32 kAskDateCommand = '_ASK';
constexpr uint32 kAskTimeCommand = '_AST';
const rgb_color kBackground = {240, 240, 240, 255};

const char* Label(int number)
{
  return KZLabel::getKZLabel("AskAlmer")->getLabel(kAskLabels, number);
}

// Formats a local time and traces its length, as every answer line does.
BString FormatTime(time_t when, const char* format)
{
  char text[64] = "";
  struct tm local;
  // Converts into a local struct, so another thread converting a time cannot change this one
  // meanwhile.
  localtime_r(&when, &local);
  size_t length = strftime(text, sizeof(text), format, &local);
  printf(" suc: %ld Zeichen\n", static_cast<long>(length));
  return BString(text);
}

}  // namespace

ask_Window::ask_Window(BRect frame)
    : BWindow(frame, "AskAlmer", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE, B_CURRENT_WORKSPACE)
{
  // Widths come first, then heights: the window may be 300 to 350 wide and 76 to 200 high.
  SetSizeLimits(300, 350, 76, 200);
  fSelf = BMessenger(this);
  Bounds().PrintToStream();

  // The language is set up before BuildViews, because that looks up the button texts while it
  // creates the buttons.
  fLangMenu = new KZLangMenu("Language", "AskAlmer");
  fLangMenu->MirrorThisList(kAskLabels);
  if (strlen(fLangMenu->SelectedFile()) > 6)
    fLangMenu->LoadLangFile(fLangMenu->SelectedFile());

  BuildViews();
}

ask_Window::~ask_Window()
{
  printf(" Ask-Window goodbye...\n\n");
  // Views attached to the window are freed by BWindow; the language menu is deleted here.
  delete fLangMenu;
}

void ask_Window::BuildViews()
{
  fBackView = new BView(Bounds(), "bView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  fBackView->SetViewColor(kBackground);
  fBackView->SetFontSize(11);
  AddChild(fBackView);
  const float right = fBackView->Bounds().right;

  fDateButton = new BButton(BRect(20, 16, 120, 40), "askb", Label(kAskDate), new BMessage(kAskDateCommand),
                            B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
  fDateButton->ResizeTo(100, 22);
  fDateButton->SetFontSize(11);
  fBackView->AddChild(fDateButton);
  fDateButton->SetTarget(this);

  fDateLine = AddLine(BRect(10, 45, right - 10, 65), "rdate");

  fTimeButton = new BButton(BRect(20, 76, 120, 100), "askt", Label(kAskTime), new BMessage(kAskTimeCommand),
                            B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
  fTimeButton->ResizeTo(100, 22);
  fTimeButton->SetFontSize(11);
  fBackView->AddChild(fTimeButton);
  fTimeButton->SetTarget(this);

  fTimeLine = AddLine(BRect(10, 105, right - 10, 125), "rtime");
  fInfoLine = AddLine(BRect(10, 145, right - 10, 160), "bcSv");
  fInfoLine->SetAlignment(B_ALIGN_CENTER);
}

// Attaches the line to fBackView, so BuildViews has to create that view first. The view tree owns
// the line; the returned pointer is only for changing its text later.
BStringView* ask_Window::AddLine(BRect frame, const char* name)
{
  auto* line = new BStringView(frame, name, "...", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
  line->SetViewColor(kBackground);
  line->SetLowColor(tint_color(kBackground, B_DARKEN_1_TINT));
  line->SetFont(be_bold_font, B_FONT_ALL);
  fBackView->AddChild(line);
  return line;
}

void ask_Window::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kAskDateCommand:
      AskAlmer(false);
      break;
    case kAskTimeCommand:
      AskAlmer(true);
      break;
    case kMsgDateRequest:
      CheckMessage(message);
      break;
    case KZLangMenu::kLanguageSelected:
      if (fLangMenu)
        CheckMessage(message);
      break;
    case kMsgIgnoredRfid:
    case '_DPD':
    case '_KDN':
    case '_KYD':
    case '_KYU':
    case '_MCH':
    case '_MDN':
    case '_MMV':
    case '_MUP':
    case '_MWC':
    case '_PBL':
    case '_UKD':
    case '_UKU':
      // These messages are traced and go no further: BWindow::MessageReceived does not get them.
      message->PrintToStream();
      break;
    default:
      BWindow::MessageReceived(message);
      break;
  }
}

// Blocks the window's thread while the service starts, by default for up to about five seconds.
bool ask_Window::RunAlmer()
{
  switch (start_service(kCalvoriaSignature)) {
    case StartResult::kRunning:
    case StartResult::kNotFound:  // the request still goes out; nobody will answer it
      return true;
    case StartResult::kDidNotStart:
      break;
  }
  fInfoLine->SetText("Calvoria did not start");
  return false;
}

void ask_Window::AskAlmer(bool onlyTime)
{
  if (!RunAlmer()) {
    // Nobody to ask: leave both buttons usable.
    fAsking = 0;
    fDateButton->SetEnabled(true);
    fTimeButton->SetEnabled(true);
    return;
  }
  setlocale(LC_ALL, "");

  BMessage request(kMsgDateRequest);
  request.AddMessenger(kFieldNewTarget, fSelf);
  request.AddString(kFieldTargetSignature, kAskAlmerSignature);
  // The asker and the preset time are placeholders here; the Replace calls below need both fields
  // to exist already.
  request.AddPointer(kFieldAsker, nullptr);
  request.AddBool(kFieldAsk, true);
  request.AddBool(kFieldOnlyTime, onlyTime);
  request.AddInt64(kFieldPresetTime, 0);
  printf("will ask for: \n");

  // Only one question is open at a time. Asking for a time while a date is open changes fAsking
  // from 1 to 2 and re-enables the date button, so the next answer is taken as a time.
  BButton* asking = onlyTime ? fTimeButton : fDateButton;
  BButton* other = onlyTime ? fDateButton : fTimeButton;
  fAsking = onlyTime ? 2 : 1;
  request.ReplacePointer(kFieldAsker, asking);
  if (asking->IsEnabled())
    asking->SetEnabled(false);
  if (!other->IsEnabled())
    other->SetEnabled(true);
  request.AddString(kFieldOkName, Label(onlyTime ? kSendTime : kSendDate));

  // A fixed preset, so every answer starts from the same known date.
  struct tm preset = {};
  // tm_mon counts from 0 and tm_year from 1900, so this is 10:15 on 11 May 1996. The -1 in
  // tm_isdst lets mktime work out whether summer time applies.
  preset.tm_min = 15;
  preset.tm_hour = 10;
  preset.tm_mday = 11;
  preset.tm_mon = 4;
  preset.tm_year = 96;
  preset.tm_isdst = -1;
  time_t presetTime = mktime(&preset);
  if (presetTime == static_cast<time_t>(-1))
    printf(" ## error at mktime ## \n");
  char shown[64] = "";
  strftime(shown, sizeof(shown), "%Y/%m/%d %H:%M ", &preset);
  printf("(ask about :'%s')\n", shown);

  // The time travels as a 32-bit value widened to 64 bits; ShowAnswer narrows the reply in the
  // same way.
  int64 value = static_cast<int32>(presetTime);
  request.ReplaceInt64(kFieldPresetTime, value);
  printf("will ask for: ");
  printf(" %x  \n", static_cast<unsigned>(value));

  be_roster->Broadcast(&request);
}

// Sorts messages by the fields they carry, not by their code: a language path first, then
// requests, and whatever is left counts as an answer.
void ask_Window::CheckMessage(BMessage* message)
{
  if (!message)
    return;
  const char* path = nullptr;
  if (message->FindString("_LangFilePath", &path) == B_OK) {
    printf(" CheckMessage has: '_LangFilePath'\n");
    ShowLanguage(path);
    return;
  }
  bool ask = false;
  // A request carries kFieldAsk, so finding it means this is a question, such as the window's own
  // broadcast coming back, and there is nothing to show.
  if (message->FindBool(kFieldAsk, &ask) == B_OK) {
    printf("ask Win: ..selbst abgesetzt\n");
    return;
  }
  printf("..answer :\n");
  message->PrintToStream();
  ShowAnswer(message);
}

void ask_Window::ShowLanguage(const char* path)
{
  // Looper locks nest, so this also works when the application already holds the lock around
  // MessageReceived.
  if (!Lock())
    return;
  // Shows what follows the last dot: a path ending in "Menu.Deutsch" gives "Deutsch". Without a
  // dot the whole path appears.
  const char* dot = strrchr(path, '.');
  fInfoLine->SetText(dot ? dot + 1 : path);
  Unlock();
}

void ask_Window::ShowAnswer(BMessage* message)
{
  // Stays 5 when the answer has no kind field. As 5 is not negative, such an answer is not shown
  // as a broadcast.
  int32 kind = 5;
  message->FindInt32(kFieldAnswerKind, &kind);
  int64 rawTime = 0;
  const bool hasTime = message->FindInt64(kFieldAnswerTime, &rawTime) == B_OK;
  const time_t when = static_cast<int32>(rawTime);
  const void* reset = nullptr;
  // The pointer has been through another program, so it is only compared with the two buttons and
  // never followed.
  message->FindPointer(kFieldResetPointer, const_cast<void**>(&reset));

  if (!Lock())
    return;
  if (kind == kAnswerSend && hasTime) {
    // The first matching answer sets fAsking back to 0, so a second one to the same question
    // changes neither line.
    if (fAsking == 1) {
      fDateLine->SetText(FormatTime(when, " %Y/%m/%d %H:%M ").String());
      fDateButton->SetEnabled(true);
      fAsking = 0;
      Activate();
    } else if (fAsking == 2) {
      fTimeLine->SetText(FormatTime(when, " %H:%M ").String());
      fTimeButton->SetEnabled(true);
      fAsking = 0;
      Activate();
    }
  }
  // A negative kind goes to the info line whatever fAsking says, and leaves the open question
  // open.
  if (kind < 0 && hasTime)
    fInfoLine->SetText(FormatTime(when, "%Y/%m/%d %H:%M (Broadcast)").String());
  // Checked apart from kind and time, so a reply without a time can still free its button.
  if (reset && reset == fDateButton)
    GiveBack(fDateButton);
  else if (reset && reset == fTimeButton)
    GiveBack(fTimeButton);
  Unlock();
}

// Expects the caller to hold the window's lock, as ShowAnswer does.
void ask_Window::GiveBack(BButton* button)
{
  button->SetEnabled(true);
  Activate();
}
