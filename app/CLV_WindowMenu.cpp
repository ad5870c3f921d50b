// The window's menu, its settings commands and the month views of the size modes.

#include <AppDefs.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Node.h>

#include <cstdio>

#include "CLV_Window.h"
#include "ControlMessages.h"
#include "HtmlCalendar.h"
#include "KZLangMenu.h"
#include "Labels.h"
#include "MonView.h"
#include "Prefs.h"
#include "STMarkups.h"
#include "TDStringView.h"
#include "TDView.h"
#include "TimeView.h"
#include "WindowCodes.h"

namespace {

// Commands sent this way share one code and differ only in "m_id", which SetSettings reads. The
// menu item given the message owns it.
BMessage* MenuMessage(int32 id)
{
  BMessage* message = new BMessage(kMsgMenu);
  message->AddInt32("m_id", id);
  return message;
}

// The menu owns the item and the item owns the message. The returned pointer is only borrowed, for
// marking or relabelling later.
BMenuItem* AddMarkedItem(BMenu* menu, const char* label, BMessage* message, char shortcut, bool marked)
{
  BMenuItem* item = new BMenuItem(label, message, shortcut);
  item->SetMarked(marked);
  menu->AddItem(item);
  return item;
}

// " 12 Globals": the registry's count between blanks, then the label.
BString CountLabel(int32 count, int label)
{
  BString text(" ");
  text << count << " " << getLabel(label);
  return text;
}

}  // namespace

// Needs the label list, the preferences and the registry in place, as it takes texts, marks and
// counts from them. Without preferences the settings start unmarked.
void CLV_Window::BuildMenu()
{
  bool tab = fPrefs != nullptr && fPrefs->window_tab;
  bool expand = fPrefs != nullptr && fPrefs->show_expand;
  bool triple = fPrefs != nullptr && fPrefs->triple_preview;
  bool amPm = fPrefs != nullptr && fPrefs->time_style;

  fMainMenu = new BMenu("", B_ITEMS_IN_COLUMN);
  fTabItem = AddMarkedItem(fMainMenu, getLabel(kLabelWindowTab), MenuMessage(kMenuWindowTab), 'D', tab);
  fExpandItem = AddMarkedItem(fMainMenu, getLabel(kLabelExpandView), MenuMessage(kMenuExpand), 'E', expand);
  fTripleItem =
      AddMarkedItem(fMainMenu, getLabel(kLabelTriplePreview), MenuMessage(kMenuTriple), 'V', triple);
  fAmPmItem = AddMarkedItem(fMainMenu, getLabel(kLabelAmPm), MenuMessage(kMenuAmPm), 'T', amPm);
  AddMarkedItem(fMainMenu, getLabel(kLabelTodayNow), MenuMessage(kMenuTodayNow), 'N', false);

  BString markDaysPath = STMarkups::DefaultFilePath();
  // Opened only for the trace; the menu is built the same way whether or not the file is there.
  BNode markDaysFile(markDaysPath.String());
  printf("FILE_MARKDAYS check: %ld [%s]\n", static_cast<long>(markDaysFile.InitCheck()),
         markDaysPath.String());

  // Without a registry the submenu is left out and its item pointers stay null, which
  // LabelCountItems and ToggleMarkDays test for.
  if (fMarkups != nullptr) {
    fMainMenu->AddSeparatorItem();
    fMarkDaysMenu = BuildMarkDaysMenu();
    fMainMenu->AddItem(fMarkDaysMenu);
  }
  fMainMenu->AddSeparatorItem();
  fHtmlMenu = BuildHtmlMenu();
  fMainMenu->AddItem(fHtmlMenu);
  fMainMenu->AddSeparatorItem();
  // The constructor made this submenu earlier, because labels were needed before the menu could be
  // built.
  fMainMenu->AddItem(fLangMenu);
  fMainMenu->AddSeparatorItem();
  fAboutItem = new BMenuItem(getLabel(kLabelAbout), new BMessage(B_ABOUT_REQUESTED));
  fMainMenu->AddItem(fAboutItem);
  fMainMenu->AddSeparatorItem();
  fQuitItem = new BMenuItem(getLabel(kLabelQuit), MenuMessage(kMenuQuit), 'Q');
  fMainMenu->AddItem(fQuitItem);
}

// Called only with a registry, which it uses unchecked.
BMenu* CLV_Window::BuildMarkDaysMenu()
{
  printf(" We have %ld userdays | status: %d\n", static_cast<long>(fMarkups->Users()),
         fPrefs != nullptr && fPrefs->days_user ? 1 : 0);
  BMenu* menu = new BMenu(getLabel(kLabelMarkDays), B_ITEMS_IN_COLUMN);
  auto shown = [this](bool Prefs::*setting) { return fPrefs != nullptr && fPrefs->*setting; };
  // The label numbers 35 to 39 are repeated in LabelCountItems; both places must change together.
  fGlobalsItem = AddMarkedItem(menu, CountLabel(fMarkups->Globals(), 35).String(),
                               new BMessage(kMsgShowGlobals), 'G', shown(&Prefs::days_global));
  fLocalsItem = AddMarkedItem(menu, CountLabel(fMarkups->Locals(), 36).String(), new BMessage(kMsgShowLocals),
                              'L', shown(&Prefs::days_local));
  fUsersItem = AddMarkedItem(menu, CountLabel(fMarkups->Users(), 37).String(), new BMessage(kMsgShowUsers),
                             'U', shown(&Prefs::days_user));
  fEventsItem = AddMarkedItem(menu, CountLabel(fMarkups->Events(), 38).String(), new BMessage(kMsgShowEvents),
                              'Z', shown(&Prefs::days_event));
  fEventsItem->SetEnabled(fMarkups->HasEventsFolder());
  fWorkfreeItem = AddMarkedItem(menu, CountLabel(fMarkups->WorkFree(), 39).String(),
                                new BMessage(kMsgShowWorkfree), 'W', shown(&Prefs::days_workfree));
  menu->AddSeparatorItem();
  fOpenItem = new BMenuItem(getLabel(kLabelOpenMarkDays), new BMessage(kMsgOpenMarkDays), 'O');
  menu->AddItem(fOpenItem);
  fReloadItem = new BMenuItem(getLabel(kLabelReloadMarkDays), new BMessage(kMsgReloadMarkDays), 'R');
  menu->AddItem(fReloadItem);
  return menu;
}

BMenu* CLV_Window::BuildHtmlMenu()
{
  BMenu* menu = new BMenu(getLabel(kLabelHtmlView), B_ITEMS_IN_COLUMN);
  fPage1Item = AddMarkedItem(menu, getLabel(kLabelPage1), new BMessage(kMsgHtmlPage1), '1', false);
  fPage2Item = AddMarkedItem(menu, getLabel(kLabelPage2), new BMessage(kMsgHtmlPage2), '2', false);
  fPage3Item = AddMarkedItem(menu, getLabel(kLabelPage3), new BMessage(kMsgHtmlPage3), '3', false);
  int32 mode = fPrefs != nullptr ? fPrefs->HtmModus : 1;
  // A stored mode of 0 or below counts as page 1. A value above 3 marks no page.
  if (mode <= 1)
    fPage1Item->SetMarked(true);
  else if (mode == 2)
    fPage2Item->SetMarked(true);
  else if (mode == 3)
    fPage3Item->SetMarked(true);
  return menu;
}

void CLV_Window::LabelCountItems()
{
  // The five count items are created together, so testing one covers the others.
  if (fMarkups == nullptr || fGlobalsItem == nullptr)
    return;
  fGlobalsItem->SetLabel(CountLabel(fMarkups->Globals(), 35).String());
  fLocalsItem->SetLabel(CountLabel(fMarkups->Locals(), 36).String());
  fUsersItem->SetLabel(CountLabel(fMarkups->Users(), 37).String());
  fEventsItem->SetLabel(CountLabel(fMarkups->Events(), 38).String());
  fWorkfreeItem->SetLabel(CountLabel(fMarkups->WorkFree(), 39).String());
}

// Each setting follows the same order: flip the preference, mark the item, then apply it, since
// ResizeToMode reads the flags just changed. The preferences are saved afterwards, whichever
// command came.
void CLV_Window::SetSettings(BMessage* message)
{
  if (message == nullptr)
    return;
  // A message without "m_id" keeps -1 and is meant to match no command.
  int32 id = -1;
  message->FindInt32("m_id", &id);
  printf("     m_idValue: %ld\n", static_cast<long>(id));
  if (fPrefs != nullptr) {
    switch (id) {
      case kMenuTriple:
        fPrefs->triple_preview = !fPrefs->triple_preview;
        fTripleItem->SetMarked(fPrefs->triple_preview);
        ResizeToMode();
        break;
      case kMenuExpand:
        fPrefs->show_expand = !fPrefs->show_expand;
        fExpandItem->SetMarked(fPrefs->show_expand);
        ResizeToMode();
        break;
      case kMenuWindowTab:
        fPrefs->window_tab = !fPrefs->window_tab;
        fTabItem->SetMarked(fPrefs->window_tab);
        SetLook(fPrefs->window_tab ? B_FLOATING_WINDOW_LOOK : B_BORDERED_WINDOW_LOOK);
        break;
      case kMenuAmPm: {
        fPrefs->time_style = !fPrefs->time_style;
        fAmPmItem->SetMarked(fPrefs->time_style);
        Lock();
        if (fPanel != nullptr)
          fPanel->SetAmTimeMode(fPrefs->time_style);
        // There is no clock until the window has been expanded once. A hidden one just takes the
        // new mode and shows it when it is next drawn.
        if (fClock != nullptr) {
          fClock->fAmMode = fPrefs->time_style;
          if (!fClock->IsHidden())
            fClock->Draw(Bounds());
        }
        Unlock();
        break;
      }
      case kMenuTodayNow:
        ResetMDateView(nullptr);
        UpdateMonViews();
        break;
      case kMenuQuit:
        printf(" -quit");
        // Sent as a message instead of quitting on the spot, so the save below still runs and the
        // close goes through QuitRequested.
        fSelf.SendMessage(B_QUIT_REQUESTED);
        break;
      default:
        break;
    }
    fPrefs->Save();
    printf("expand:%d | tripleView:%d | evnt resize? \n", fPrefs->show_expand ? 1 : 0,
           fPrefs->triple_preview ? 1 : 0);
  }
  fMenuField->MakeFocus(false);
}

// The compact window is 320 by 76, the expanded one 320 by 240, or 520 by 240 with three months.
// The triple setting alone does not widen a compact window. The caller must have checked fPrefs.
void CLV_Window::ResizeToMode()
{
  float width = MIN_W;
  float height = MIN_H;
  if (fPrefs->show_expand) {
    height = MAX_H;
    if (fPrefs->triple_preview)
      width = MAX_W;
  }
  Lock();
  // Resized before the views are rebuilt, because AddMonViews lays them out from Bounds().
  ResizeTo(width, height);
  AddMonViews();
  Unlock();
}

// Removes the old month views in any mode, then builds new ones only if the window is expanded.
// The destructor relies on that first half to clear them.
void CLV_Window::AddMonViews()
{
  bool triple = fPrefs != nullptr && fPrefs->triple_preview;

  Lock();
  // Loops over the addresses of the members so that each can be set to null after its view is
  // deleted; other methods take null to mean that the month is not shown.
  for (MonView** month : {&fPrevMonth, &fThisMonth, &fNextMonth}) {
    if (*month != nullptr) {
      (*month)->RemoveSelf();
      delete *month;
      *month = nullptr;
    }
  }
  Unlock();

  if (fPrefs == nullptr || !fPrefs->show_expand) {
    // The clock stays where it is, below the compact window's edge.
    printf(" ** AMV !expand\n");
    return;
  }

  BRect bounds = Bounds();
  // The months start two pixels below the panel. Without a panel this gives 75 + 2 = 77, just past
  // the compact height of 76.
  float top = (fPanel != nullptr ? fPanel->Bounds().bottom : 75) + 2;
  // These values serve only while there is no panel to read the date from.
  int32 year = 2000, month = 2, day = 15, hour = 0, minute = 0;
  if (fPanel != nullptr && fPanel->fYear != nullptr) {
    year = fPanel->fYear->fValue;
    month = fPanel->fMonth->fValue;
    day = fPanel->fDay->fValue;
    hour = fPanel->fHour->fValue;
    minute = fPanel->fMinute->fValue;
  }

  Lock();
  if (triple) {
    // For a width of 520 a third is about 173.3: the months span 0 to 173.3, 174.3 to 346.7 and
    // 347.7 to 520, with a gap of one pixel between them.
    float third = bounds.Width() / 3;
    // The months 8 and 10 here and below are fixed starting values, not the neighbours of the
    // panel's month. The UpdateMonViews call at the end brings the panel's date into the views.
    fPrevMonth = new MonView(BRect(bounds.left, top, third, bounds.bottom), "pMon", year, 8, 0, false);
    fBackView->AddChild(fPrevMonth);
    fThisMonth =
        new MonView(BRect(third + 1, top, 2 * third, bounds.bottom), "tMon", year, month, day, false);
    fBackView->AddChild(fThisMonth);
    fNextMonth =
        new MonView(BRect(2 * third + 1, top, bounds.right, bounds.bottom), "nMon", year, 10, 0, false);
    fBackView->AddChild(fNextMonth);
    fPrevMonth->SetExporter(export_html_calendar);
    fNextMonth->SetExporter(export_html_calendar);
  } else {
    fThisMonth = new MonView(BRect(3, top, MIN_W - 3, bounds.bottom), "tMon", year, month, day, false);
    // Set before the clock is made, which is given the same offset.
    fThisMonth->fTextOffset = 10;
    fBackView->AddChild(fThisMonth);
  }
  // A secondary click on a month exports it: the calendar views know nothing of the export.
  fThisMonth->SetExporter(export_html_calendar);

  // The clock shares the parent of the middle month, so this frame can be used for it unchanged.
  BRect frame = fThisMonth->Frame();
  // The clock is made once, hidden, and outlives the month views. Later rebuilds only move it over
  // the new middle month and pass on the AM/PM mode.
  if (fClock == nullptr) {
    fClock = new TimeView(frame, "tZeit", hour, minute, fThisMonth->fTextOffset, fPrefs->time_style);
    fClock->fAmMode = fPrefs->time_style;
    fBackView->AddChild(fClock);
    fClock->Hide();
  } else {
    fClock->MoveTo(frame.LeftTop());
    fClock->ResizeTo(frame.Width(), frame.Height());
    fClock->fAmMode = fPrefs->time_style;
  }
  // Needs both the middle month and the clock in place, as it chooses which of the two is shown;
  // the date and time are filled in after that.
  SetFocusTo(nullptr);
  UpdateMonViews();
  Unlock();
}
