// The window's command table and the commands of the menu that are not view settings.

#include <AppDefs.h>
#include <Button.h>
#include <FileManager.h>
#include <MenuItem.h>
#include <Message.h>

#include <cstdio>

#include "CLV_Window.h"
#include "CalendarFolders.h"
#include "ControlMessages.h"
#include "DateProtocol.h"
#include "DoError.h"
#include "FieldRules.h"
#include "KZLangMenu.h"
#include "Labels.h"
#include "LookForVEvents.h"
#include "MonView.h"
#include "Prefs.h"
#include "STMarkups.h"
#include "SourceWatcher.h"
#include "TDStringView.h"
#include "TDView.h"
#include "WindowCodes.h"

// Runs in the window's thread with the window locked, so the handlers may touch the views
// directly. Codes come from the menu and the controls, and from the application, which passes on
// what reached it instead.
void CLV_Window::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kMsgClip:
      DateToClipboard();
      break;
    case kMsgClockTime:
      UpdateTimeView(message);
      break;
    case kMsgFocusReport:
      SetFocusTo(message);
      break;
    case kMsgDump:
      message->PrintToStream();
      break;
    case kMsgMenu:
      SetSettings(message);
      break;
    case kMsgNewPickedDay:
      UpdateDayView(message);
      break;
    case kMsgNewHour:
    case kMsgNewMinute:
    case kMsgDayRange:
      UpdateMonViews();
      break;
    // A message without "_QuitMod" is dropped; going on with the initial 0 would cancel the
    // request.
    case kMsgQuitMode: {
      int32 kind = 0;
      if (message->FindInt32("_QuitMod", &kind) == B_OK)
        SendDateTimeMessage(kind);
      break;
    }
    // A new day within the same month only moves the highlight, so the full UpdateMonViews is not
    // needed. In the compact window there is no month view and nothing to do.
    case kMsgNewDay:
      if (fThisMonth != nullptr && fPanel != nullptr && fPanel->fDay != nullptr) {
        fThisMonth->day = fPanel->fDay->fValue;
        fThisMonth->HighlightDay();
      }
      break;
    case kMsgFocusRequest:
      if (fPanel != nullptr)
        fPanel->MessageReceived(message);
      break;
    case B_ABOUT_REQUESTED:
      ShowAbout();
      break;
    case kMsgDateRequest:
      if (message->HasBool(kFieldAsk))
        TakeRequest(message);
      break;
    case kMsgWithdrawRequest:
      WithdrawRequest(message);
      break;
    case kMsgLanguage:
      ChangeLanguage(message);
      break;
    case kMsgOpenMarkDays:
      OpenMarkDaysFile();
      break;
    case kMsgReloadMarkDays:
      // The menu item sends this code bare and gets a full reload; a message that names paths in
      // "changed" may get by with less.
      if (message->HasString("changed"))
        ReloadChanged(message);
      else
        ReloadMarkDays();
      break;
    case kMsgShowGlobals:
    case kMsgShowLocals:
    case kMsgShowUsers:
    case kMsgShowEvents:
    case kMsgShowWorkfree:
      ToggleMarkDays(message->what);
      break;
    case kMsgHtmlPage1:
      SetHtmlMode(1);
      break;
    case kMsgHtmlPage2:
      SetHtmlMode(2);
      break;
    case kMsgHtmlPage3:
      SetHtmlMode(3);
      break;
    case B_GET_PROPERTY:
    case B_SET_PROPERTY:
    case B_EXECUTE_PROPERTY:
    case B_COUNT_PROPERTIES:
    case B_GET_SUPPORTED_SUITES:
      // Scripting of the window itself (its frame, title, hidden state) is the platform's.
      BWindow::MessageReceived(message);
      break;
    // These share the key path because AnswerKey ignores a message that has no "bytes" string.
    case kMsgIgnoredRfid:
    case kMsgTick:
    case '_DPD':
    case B_KEY_UP:
      AnswerKey(message);
      break;
    // Listed only to keep such frequent events out of the trace that the default branch prints.
    case '_KDN':
    case B_KEY_DOWN:
    case B_MODIFIERS_CHANGED:
    case B_MOUSE_DOWN:
    case B_MOUSE_MOVED:
    case B_MOUSE_UP:
    case B_MOUSE_WHEEL_CHANGED:
    case '_PBL':
    case kMsgUnmappedKeyDown:
    case kMsgUnmappedKeyUp:
      break;
    default:
      printf("CLV_Window::MessageReceived\n");
      message->PrintToStream();
      break;
  }
}

// The window hears the keys while no field has the focus: Enter and Escape go to the panel as
// a focused field's would.
void CLV_Window::AnswerKey(BMessage* key)
{
  const char* bytes = nullptr;
  if (fPanel == nullptr || key->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
    return;
  // Only the first byte decides. Commands other than kQuit are dropped, as there is no focused
  // field here for them to act on.
  KeyAction action = KeyActionFor(static_cast<uint8>(bytes[0]), 0);
  if (action.command == KeyCommand::kQuit)
    fPanel->AnswerKey(action.argument);
}

// Flips one kind of mark days on or off. The table ties a menu code to its preference flag and its
// menu item through member pointers, so a new kind needs a row here and a case in MessageReceived.
// For kMsgShowUsers with days_user false, the flag becomes true, the item is marked, the
// preferences are saved and the months are redrawn.
void CLV_Window::ToggleMarkDays(uint32 code)
{
  if (fPrefs == nullptr)
    return;
  struct Toggle {
    uint32 code;
    bool Prefs::*setting;
    BMenuItem* CLV_Window::*item;
  };
  static const Toggle kToggles[] = {
      {kMsgShowGlobals, &Prefs::days_global, &CLV_Window::fGlobalsItem},
      {kMsgShowLocals, &Prefs::days_local, &CLV_Window::fLocalsItem},
      {kMsgShowUsers, &Prefs::days_user, &CLV_Window::fUsersItem},
      {kMsgShowEvents, &Prefs::days_event, &CLV_Window::fEventsItem},
      {kMsgShowWorkfree, &Prefs::days_workfree, &CLV_Window::fWorkfreeItem},
  };
  for (const Toggle& toggle : kToggles) {
    if (toggle.code != code)
      continue;
    // A reference, so that flipping it changes the preference itself and Save writes the new
    // value.
    bool& shown = fPrefs->*toggle.setting;
    shown = !shown;
    // The item is null when there was no registry at start and the submenu was never built.
    if (BMenuItem* item = this->*toggle.item)
      item->SetMarked(shown);
    fPrefs->Save();
    if (fMarkups != nullptr) {
      // The registry is checked against the new flag before the month views read it.
      fMarkups->CheckHolidays();
      UpdateMonViews();
    }
    return;
  }
}

// Rebuilds the registry from its sources. The list is emptied first because the loads that follow
// append to it, and the counts are put on the menu only once they are complete.
void CLV_Window::ReloadMarkDays()
{
  if (fMarkups == nullptr)
    return;
  fMarkups->ClearList();
  fMarkups->LoadHolidays(nullptr);
  fCalendars.Refresh();
  // Expands for the year the panel shows, or for the last expanded year while there is no panel.
  AddAppointments(fPanel != nullptr && fPanel->fYear != nullptr ? fPanel->fYear->fValue : fCalendarYear);
  fMarkups->CheckHolidays();
  fMarkups->ShowInfo();
  LabelCountItems();
  if (fEventsItem != nullptr)
    fEventsItem->SetEnabled(HasAppointmentSources());
  UpdateMonViews();
  // A listed folder may have been added to the calendars file, or come back.
  WatchSources();
}

// Sorts the named paths by what they mean to the calendars. One path that calls for everything
// ends the loop at once, since the full reload also covers the paths collected so far. Otherwise
// only the collected files are read again, and the result of RefreshFiles is added to the record
// count as a difference: 120 records and a result of -5 leave 115.
void CLV_Window::ReloadChanged(BMessage* message)
{
  if (fMarkups == nullptr)
    return;
  std::vector<std::string> paths;
  const char* path = nullptr;
  for (int32 i = 0; message->FindString("changed", i, &path) == B_OK; i++) {
    switch (fCalendars.ChangeOf(path)) {
      case ICalSources::Change::kNothing:
        break;
      case ICalSources::Change::kCalendarFile:
        paths.push_back(path);
        break;
      case ICalSources::Change::kEverything:
        ReloadMarkDays();
        return;
    }
  }
  // Reached with an empty list when no path concerned the calendars; the views are then left
  // alone.
  if (paths.empty())
    return;
  // The records were made for fCalendarYear, or none were when no file has a series.
  fCalendarRecords += fCalendars.RefreshFiles(paths, fMarkups, fCalendarYear);
  fMarkups->CheckHolidays();
  fMarkups->ShowInfo();
  LabelCountItems();
  UpdateMonViews();
}

// Appends without clearing, so a caller rebuilding the registry must call ClearList and
// LoadHolidays first, or records would appear twice. It also needs a registry, which both callers
// check.
void CLV_Window::AddAppointments(int32 year)
{
  LookForVEvents();
  // The calendar part is counted apart from the attribute files' records, because AppointmentCount
  // has to subtract it.
  fCalendarRecords = fCalendars.AddRecords(fMarkups, year);
  fCalendarYear = year;
}

void CLV_Window::ExpandAppointmentsFor(int32 year)
{
  if (fMarkups == nullptr || year == fCalendarYear)
    return;
  // Noted even when there is no series to expand, so that a later ReloadChanged works with the
  // year now shown.
  fCalendarYear = year;
  if (fCalendars.CountSeries() == 0)
    return;
  // The registry is emptied as a whole, so the holidays have to be loaded again too. Unlike
  // ReloadMarkDays, this does not call Refresh on the calendars, and redrawing is left to the
  // caller.
  fMarkups->ClearList();
  fMarkups->LoadHolidays(nullptr);
  AddAppointments(year);
  fMarkups->CheckHolidays();
}

// With 40 events in the registry, 30 of them made from 4 calendar series, the result is 40 - 30 +
// 4 = 14. The caller must make sure that there is a registry.
int32 CLV_Window::AppointmentCount() const
{
  // The registry counts records; a calendar series shows as many records as it has days.
  return fMarkups->Events() - fCalendarRecords + fCalendars.CountSeries();
}

bool CLV_Window::HasAppointmentSources() const
{
  return fMarkups->HasEventsFolder() || fCalendars.HasSources();
}

// Hands the watcher the complete list each time. The folders come from fCalendars, so after a
// reload this must follow Refresh to include new ones.
void CLV_Window::WatchSources()
{
  if (fWatcher == nullptr)
    return;
  std::vector<std::string> paths = fCalendars.Folders();
  paths.push_back(STMarkups::DefaultFilePath().String());
  paths.push_back(CalendarListPath());
  fWatcher->Watch(paths);
}

void CLV_Window::SetHtmlMode(int32 mode)
{
  if (fPrefs == nullptr)
    return;
  fPrefs->HtmModus = mode;
  printf(" HtmModus = %ld \n", static_cast<long>(mode));
  fPrefs->Save();
  // The three items act as a radio group: the one matching the mode is marked and the other two
  // are cleared.
  fPage1Item->SetMarked(mode == 1);
  fPage2Item->SetMarked(mode == 2);
  fPage3Item->SetMarked(mode == 3);
  // The export starts from the middle month view, which exists only while the window is expanded.
  if (fThisMonth != nullptr)
    fThisMonth->HtmCalendar();
  else if (mode == 1)
    DoError("please expand View..", [](const BMessage& m) { return m.what == kMsgHtmlPage1; });
}

void CLV_Window::OpenMarkDaysFile()
{
  // The path goes to the file manager as one argument, whatever characters it holds.
  BString path = STMarkups::DefaultFilePath();
  printf("[open][xdg-open %s]\n", path.String());
  if (open_with_file_manager(path.String()) != B_OK)
    printf(" oops: couldn't execute \n");
}

void CLV_Window::ChangeLanguage(BMessage* message)
{
  printf("CLV_Win#");
  message->PrintToStream();
  if (fLangMenu == nullptr)
    return;
  // The list is mirrored before the new file is applied, and ReplaceLabel comes last because it
  // reads the labels through getLabel.
  fLangMenu->MirrorThisList(eLabel);
  fLangMenu->SetLangFile(message);
  ReplaceLabel();
}

// Fetches the texts again for controls that keep their own copy. Locking again inside a message
// handler is fine, since a looper's lock nests, but each Lock needs its Unlock.
void CLV_Window::ReplaceLabel()
{
  Lock();
  fClipButton->SetLabel(getLabel(kLabelClip));
  fExpandItem->SetLabel(getLabel(kLabelExpandView));
  fTripleItem->SetLabel(getLabel(kLabelTriplePreview));
  fTabItem->SetLabel(getLabel(kLabelWindowTab));
  // The mark days items were built only if there was a registry; without one their pointers are
  // null.
  if (fMarkups != nullptr) {
    LabelCountItems();
    fOpenItem->SetLabel(getLabel(kLabelOpenMarkDays));
    fReloadItem->SetLabel(getLabel(kLabelReloadMarkDays));
  }
  fPage1Item->SetLabel(getLabel(kLabelPage1));
  fPage2Item->SetLabel(getLabel(kLabelPage2));
  fPage3Item->SetLabel(getLabel(kLabelPage3));
  fAmPmItem->SetLabel(getLabel(kLabelAmPm));
  fAboutItem->SetLabel(getLabel(kLabelAbout));
  fQuitItem->SetLabel(getLabel(kLabelQuit));
  // The one test on fDoneButton stands for the three buttons of the panel.
  if (fPanel != nullptr && fPanel->fDoneButton != nullptr) {
    fPanel->fBcastButton->SetLabel(getLabel(kLabelBroadcast));
    fPanel->fCancelButton->SetLabel(getLabel(kLabelCancel));
    fPanel->fDoneButton->SetLabel(getLabel(kLabelOk));
    fPanel->Invalidate();
  }
  // Some of these are null in the compact and single month modes.
  for (MonView* month : {fThisMonth, fNextMonth, fPrevMonth}) {
    if (month != nullptr) {
      month->DrawMonInfo();
      month->Invalidate();
    }
  }
  Unlock();
}

void CLV_Window::ShowAbout()
{
  DoError(AboutText(), [](const BMessage& m) { return m.what == B_ABOUT_REQUESTED; });
}
