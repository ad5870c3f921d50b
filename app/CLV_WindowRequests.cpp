// Serving the date requests of other programs: taking one over, presetting the panel, the
// three kinds of answer, and the panel's date as clipboard text.

#include <Button.h>
#include <Message.h>

#include <cstdio>
#include <ctime>

#include "CLV_Window.h"
#include "DateAnswer.h"
#include "DateProtocol.h"
#include "Labels.h"
#include "Prefs.h"
#include "STMarkups.h"
#include "TDStringView.h"
#include "TDView.h"
#include "TimeView.h"
#include "TwelveHour.h"
#include "WindowCodes.h"

PanelTime CLV_Window::ReadPanel() const
{
  PanelTime time;
  if (fPanel == nullptr || fPanel->fYear == nullptr)
    return time;
  time.year = fPanel->fYear->fValue;
  time.month = fPanel->fMonth->fValue;
  time.day = fPanel->fDay->fValue;
  time.minute = fPanel->fMinute->fValue;
  time.hour = fPanel->fHour->fValue;
  if (fPanel->fAmMode && fPanel->fAmPm != nullptr)
    time.hour = ToTwentyFourHour(time.hour, fPanel->fAmPm->fValue);
  return time;
}

void CLV_Window::TakeRequest(BMessage* request)
{
  printf("clv Win: eine anfrage :\n");
  if (fRequester != fSelf) {
    SendDateTimeMessage(kAnswerCancel);
    fRequester = fSelf;
    fItor = nullptr;
    request->FindPointer(kFieldAsker, &fItor);
  }
  ResetMDateView(request);
  fPanel->HasTarget(true);
  fRequester = request->ReturnAddress();
}

bool CLV_Window::QuitRequested()
{
  // Whoever asked must not wait for an answer from a program that has gone.
  if (fRequester != fSelf)
    SendDateTimeMessage(kAnswerCancel);
  return true;
}

void CLV_Window::ResetMDateView(BMessage* request)
{
  printf(" RMDV beg\n");
  if (request != nullptr) {
    fItor = nullptr;
    request->FindPointer(kFieldAsker, &fItor);
    printf("<- '%p'\n", fItor);
    delete fRequest;
    fRequest = new BMessage(*request);
  }
  Lock();

  bool onlyTime = false;
  if (request != nullptr) {
    request->FindBool(kFieldOnlyTime, &onlyTime);
    printf("clv Win:  vi->fNurTime :%d | %d\n", fPanel != nullptr && fPanel->fNurTime ? 1 : 0,
           onlyTime ? 1 : 0);
  }
  bool resetToNow = request == nullptr;
  if (request != nullptr) {
    printf(" Income Message: ");
    request->PrintToStream();
    int64 preset = 0;
    request->FindInt64(kFieldPresetTime, &preset);
    printf("::%x::%lld:: income time found\n", static_cast<unsigned>(preset), static_cast<long long>(preset));
    // Only the low 32 bits count: the protocol's time value is a signed 32-bit number.
    fTime = static_cast<time_t>(static_cast<int32>(preset));
  } else {
    fTime = time(nullptr);
  }
  if (localtime_r(&fTime, &fTm) == nullptr)
    fTm = {};
  if (strftime(fDateBuf, sizeof(fDateBuf), "%Y/%m/%d %H:%M", &fTm) == 0)
    fDateBuf[0] = '\0';

  if (fPrefs != nullptr && (resetToNow || fPrefs->StartDate == 0)) {
    fPrefs->StartDay = fTm.tm_mday;
    fPrefs->StartMonth = fTm.tm_mon + 1;
    fPrefs->StartYear = fTm.tm_year + 1900;
    fPrefs->StartDate = fPrefs->StartYear * 10000 + fPrefs->StartMonth * 100 + fPrefs->StartDay;
    if (fMarkups != nullptr)
      fMarkups->SetTodayKey(fPrefs->StartDate);
  }

  if (fPanel != nullptr) {
    fPanel->RemoveSelf();
    delete fPanel;
    fPanel = nullptr;
  }
  fPanel = new TDView(fDateBuf, ".start", 0, true, onlyTime);
  fBackView->AddChild(fPanel);

  BString confirm(getLabel(kLabelOk));
  if (request != nullptr) {
    const char* name = nullptr;
    if (request->FindString(kFieldOkName, &name) == B_OK)
      confirm = name;
    confirm.Prepend("> ");
    fPanel->HasTarget(true);
  } else {
    // A reset to now keeps the buttons in step with the request state.
    fPanel->HasTarget(fRequester != fSelf);
  }
  fPanel->fDoneButton->SetLabel(confirm.String());
  if (request != nullptr) {
    fPanel->SetFocusOn(nullptr, onlyTime ? kFieldHour : kFieldDay);
    Activate();
  }
  fPanel->SetAmTimeMode(fPrefs != nullptr && fPrefs->time_style);

  // The clock follows the new panel once the panel shows its hour in the current mode.
  if (fClock != nullptr) {
    fClock->fHourValue = fPanel->fHour->fValue;
    fClock->fMinuteValue = fPanel->fMinute->fValue;
    if (!fClock->IsHidden())
      fClock->Draw(Bounds());
  }
  // The new panel is the one source of truth: whatever the months showed before (a picked
  // day, a stepped year, a focus that changed nothing), they move to the panel's month now.
  if (fPrefs != nullptr && fPrefs->show_expand)
    ShowPanelMonths();
  Unlock();
  printf(" RMDV end\n");
}

void CLV_Window::SendDateTimeMessage(long kind)
{
  PanelTime time;
  if (kind != kAnswerCancel) {
    Lock();
    time = ReadPanel();
    Unlock();
  }
  BMessage answer = BuildDateAnswer(static_cast<int32>(kind), time, *fRequest, fRequester, fItor);

  if (fRequester != fSelf) {
    // A requester that has quit makes the send fail; that ends the request all the same.
    fRequester.SendMessage(&answer, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT);
    fRequester = fSelf;
  }
  if (kind == kAnswerBroadcast)
    BroadcastAnswer(&answer);
  answer.PrintToStream();

  Lock();
  ResetMDateView(nullptr);
  UpdateMonViews();
  fPanel->HasTarget(false);
  fPanel->SetFocusOn(nullptr, kFieldLeftEnd);
  Activate(false);
  Unlock();
}

void CLV_Window::DateToClipboard()
{
  PanelTime time = ReadPanel();
  printf("\n year:%ld  ", static_cast<long>(time.year));
  printf(" month:%ld ", static_cast<long>(time.month));
  printf(" day:%ld \n", static_cast<long>(time.day));
  printf(" hour:%ld ", static_cast<long>(time.hour));
  printf(" min:%ld \n", static_cast<long>(time.minute));
  char converted[32];
  time_t when = static_cast<time_t>(AnswerTimeOf(time));
  struct tm local;
  size_t length = localtime_r(&when, &local) != nullptr
                      ? strftime(converted, sizeof(converted), "%Y/%m/%d %H:%M", &local)
                      : 0;
  printf(" suc :%ld Zeichen \n", static_cast<long>(length));
  BString text = ClipboardText(time);
  printf("2clip: '%s'\n", text.String());
  CopyToClipboard(text);
}
