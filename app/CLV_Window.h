#pragma once

#include <Messenger.h>
#include <String.h>
#include <Window.h>

#include <ctime>
#include <memory>

#include "DateAnswer.h"
#include "ICalSources.h"

class BButton;
class BMenu;
class BMenuField;
class BMenuItem;
class BMessage;
class BView;
class KZLangMenu;
class MonView;
class Prefs;
class SourceWatcher;
class STMarkups;
class TDView;
class TimeView;

// The program's one window: the menu field with the whole menu, the "Clip" button, the entry
// panel and, expanded, one or three month views with the clock in the middle one's place while
// a time field has the focus. It serves the date requests of other programs: it presets the
// panel from a request, and answers, cancels or broadcasts the panel's date and time.
class CLV_Window : public BWindow {
 public:
  static constexpr float MIN_W = 320;
  static constexpr float MAX_W = 520;
  static constexpr float MIN_H = 76;
  static constexpr float MAX_H = 240;

  explicit CLV_Window(BRect frame);
  ~CLV_Window() override;

  void MessageReceived(BMessage* message) override;
  // Closing is always allowed; a pending request is cancelled first, as "Cancel" does.
  bool QuitRequested() override;
  void FrameMoved(BPoint newPosition) override;
  void FrameResized(float newWidth, float newHeight) override;

  // One 'MENU' command ("m_id"): the view modes, the window tab, AM/PM, today, quit.
  virtual void SetSettings(BMessage* message);
  // 'CUFO' from the panel (or none): shows "tMon" or the clock for the focus type.
  virtual void SetFocusTo(BMessage* message);
  // Rebuilds the panel, preset from a date request or at the current date and time (none).
  virtual void ResetMDateView(BMessage* request);
  // Removes the month views and builds them anew for the current size mode; places the clock.
  virtual void AddMonViews();
  // Panel to month views and clock.
  virtual void UpdateMonViews();
  // A day picked in a month view ('NDAY') to the panel.
  virtual void UpdateDayView(BMessage* message);
  // A time set on the clock ('CTIM') to the panel.
  virtual void UpdateTimeView(BMessage* message);
  // Answers (1), cancels (0) or broadcasts (-1) the panel's date and time, then resets it.
  virtual void SendDateTimeMessage(long kind);
  virtual void DateToClipboard();
  // Relabels the controls after a language change.
  virtual void ReplaceLabel();
  // Where a copy of every broadcast of the panel goes besides the programs (before Show()).
  void SetDateService(const BMessenger& service) { fDateService = service; }

 private:
  void BuildMenu();
  BMenu* BuildMarkDaysMenu();
  BMenu* BuildHtmlMenu();
  void LabelCountItems();
  void ResizeToMode();
  void ApplyClockMode(int32 focusType);
  // The month views around the panel's month, whether or not the clock stands in the middle.
  void ShowPanelMonths();
  void TakeRequest(BMessage* request);
  void WithdrawRequest(BMessage* message);
  void AnswerKey(BMessage* key);
  void ToggleMarkDays(uint32 code);
  void ReloadMarkDays();
  // A change the watcher named: the named calendar files alone are read again and only their
  // records replaced; any other change reloads everything.
  void ReloadChanged(BMessage* message);
  // The appointment records of the attribute files and the calendar files for the year and its
  // neighbours, appended to the registry.
  void AddAppointments(int32 year);
  // A shown year outside the expanded ones: the registry's records made again from the files
  // already read.
  void ExpandAppointmentsFor(int32 year);
  // Appointments found: attribute files and calendar series, for the "vEvents" label.
  int32 AppointmentCount() const;
  bool HasAppointmentSources() const;
  void WatchSources();
  void SetHtmlMode(int32 mode);
  void OpenMarkDaysFile();
  void ChangeLanguage(BMessage* message);
  void ShowAbout();
  PanelTime ReadPanel() const;
  void BroadcastAnswer(BMessage* answer);
  void CopyToClipboard(const BString& text);
  void RedrawClock();

  Prefs* fPrefs = nullptr;
  STMarkups* fMarkups = nullptr;
  ICalSources fCalendars;
  int32 fCalendarYear = 0;
  int32 fCalendarRecords = 0;
  std::unique_ptr<SourceWatcher> fWatcher;
  BMessenger fSelf;
  BMessenger fRequester;
  void* fItor = nullptr;
  BMessage* fRequest = nullptr;
  BMessenger fDateService;
  struct tm fTm = {};
  time_t fTime = 0;
  char fDateBuf[40] = {};
  BString fTitle;

  BView* fBackView = nullptr;
  BMenuField* fMenuField = nullptr;
  BMenu* fMainMenu = nullptr;
  BMenu* fMarkDaysMenu = nullptr;
  BMenu* fHtmlMenu = nullptr;
  KZLangMenu* fLangMenu = nullptr;
  BMenuItem* fTabItem = nullptr;
  BMenuItem* fExpandItem = nullptr;
  BMenuItem* fTripleItem = nullptr;
  BMenuItem* fAmPmItem = nullptr;
  BMenuItem* fQuitItem = nullptr;
  BMenuItem* fAboutItem = nullptr;
  BMenuItem* fGlobalsItem = nullptr;
  BMenuItem* fLocalsItem = nullptr;
  BMenuItem* fUsersItem = nullptr;
  BMenuItem* fEventsItem = nullptr;
  BMenuItem* fWorkfreeItem = nullptr;
  BMenuItem* fOpenItem = nullptr;
  BMenuItem* fReloadItem = nullptr;
  BMenuItem* fPage1Item = nullptr;
  BMenuItem* fPage2Item = nullptr;
  BMenuItem* fPage3Item = nullptr;

  TDView* fPanel = nullptr;
  MonView* fPrevMonth = nullptr;
  MonView* fThisMonth = nullptr;
  MonView* fNextMonth = nullptr;
  TimeView* fClock = nullptr;
  BButton* fClipButton = nullptr;
  int32 fFocusNo = 0;
  int32 fFocusType = 0;
};
