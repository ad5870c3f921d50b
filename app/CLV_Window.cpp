/*
 * Builds the window, takes it down again and keeps its frame in the preferences. Construction runs
 * from data to views: the markup registry, the preferences and the label list come first, then the
 * menu that reads them, then the panel, and last the month views, which take their top edge and
 * date from the panel. The destructor removes the views before it lets go of the registry. In
 * between, each move or resize stores the frame that the next start reads back.
 */
#include "CLV_Window.h"

#include <Button.h>
#include <MenuField.h>
#include <Message.h>
#include <OS.h>
#include <View.h>

#include <cstdio>
#include <cstring>

#include "KZLangMenu.h"
#include "Labels.h"
#include "LookForVEvents.h"
#include "MonView.h"
#include "Prefs.h"
#include "STMarkups.h"
#include "TDView.h"
#include "TimeView.h"
#include "WindowCodes.h"

CLV_Window::CLV_Window(BRect frame)
    : BWindow(frame, "Calvoria", B_DOCUMENT_WINDOW, B_QUIT_ON_WINDOW_CLOSE | B_NOT_ZOOMABLE | B_NOT_RESIZABLE,
              B_CURRENT_WORKSPACE)
{
  fRequest = new BMessage();
  fMarkups = STMarkups::getSTMarkups();
  if (fMarkups != nullptr) {
    LookForVEvents();
    fMarkups->CheckHolidays();
    fMarkups->ShowInfo();
  }

  fSelf = BMessenger(this);
  fRequester = fSelf;
  fItor = nullptr;
  fFocusNo = 0;
  fFocusType = 0;
  fTime = 0;

  fPrefs = Prefs::getSTPrefs();
  if (fPrefs != nullptr)
    SetLook(fPrefs->window_tab ? B_FLOATING_WINDOW_LOOK : B_BORDERED_WINDOW_LOOK);

  // The label list must be in place before the first label of 1 to 99 is asked for.
  fLangMenu = new KZLangMenu("Language", "Calvoria");
  fLangMenu->MirrorThisList(eLabel);
  // A selected name of six characters or fewer loads nothing, and the labels mirrored above stay
  // in use.
  if (strlen(fLangMenu->SelectedFile()) > 6)
    fLangMenu->LoadLangFile(fLangMenu->SelectedFile());

  if (fPrefs != nullptr) {
    BRect stored = fPrefs->m_win_rect;
    ResizeTo(stored.Width(), stored.Height());
    MoveTo(stored.LeftTop());
  }
  BRect bounds = Bounds();
  printf(" window bounds: %.0f %.0f %.0f %.0f\n", bounds.left, bounds.top, bounds.right, bounds.bottom);

  fBackView = new BView(bounds, "bView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  fBackView->SetViewColor(232, 232, 232);
  fBackView->SetFontSize(10);
  AddChild(fBackView);
  fBackView->SetFontSize(12);

  BuildMenu();

  float left = bounds.left;
  float top = bounds.top;
  // The field takes fMainMenu, so BuildMenu has to run before this.
  fMenuField = new BMenuField(BRect(left + 18, 12, left + 36, 34), "menMF", "", fMainMenu, true,
                              B_FOLLOW_LEFT, B_WILL_DRAW | B_NAVIGABLE);
  fMenuField->SetDivider(0);
  fMenuField->SetAlignment(B_ALIGN_LEFT);
  fBackView->AddChild(fMenuField);
  fMenuField->SetFontSize(12);
  fMainMenu->SetFontSize(12);

  fClipButton = new BButton(BRect(left + 5, top + 47, left + 42, top + 60), "clip", getLabel(kLabelClip),
                            new BMessage(kMsgClip), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
  fBackView->AddChild(fClipButton);
  fClipButton->SetFontSize(10);
  fClipButton->ResizeTo(37, 22);

  // The first reset records today as the reference date.
  if (fPrefs != nullptr)
    fPrefs->StartDate = 0;
  // AddMonViews below reads the panel, so the panel is made first.
  ResetMDateView(nullptr);
  fPanel->HasTarget(false);

  fPrevMonth = fThisMonth = fNextMonth = nullptr;
  AddMonViews();

  fTitle = getLabel(kLabelProgram);
  SetTitle(fTitle.String());
  printf("-- StartUp --\n");
  UpdateMonViews();
}

CLV_Window::~CLV_Window()
{
  if (fPrefs != nullptr) {
    // Building no month views removes them all; the stored mode stays the user's.
    bool expanded = fPrefs->show_expand;
    fPrefs->show_expand = false;
    AddMonViews();
    // The clock exists only if the window was expanded at least once.
    if (fClock != nullptr && fClock->IsHidden())
      fClock->Show();
    snooze(20000);
    // Restored before SaveWin, so the temporary false is not what the last save finds.
    fPrefs->show_expand = expanded;
    fPrefs->SaveWin();
    fPrefs->DeleteMe();
    fPrefs = nullptr;
  }
  if (fClock != nullptr) {
    // Detached before the delete, because the BWindow destructor deletes the views still attached
    // to it.
    fClock->RemoveSelf();
    delete fClock;
    fClock = nullptr;
  }
  if (fPanel != nullptr) {
    fPanel->RemoveSelf();
    delete fPanel;
    fPanel = nullptr;
  }
  delete fRequest;
  fRequest = nullptr;
  printf("\n -clv a\n");
  if (fMarkups != nullptr) {
    fMarkups->DeleteMe();
    fMarkups = nullptr;
  }
  printf(" -clv \n");
}

// The whole frame is stored, not just the new corner, since the constructor takes both size and
// position from m_win_rect.
void CLV_Window::FrameMoved(BPoint)
{
  if (fPrefs == nullptr)
    return;
  fPrefs->m_win_rect = Frame();
  fPrefs->SaveWin();
}

void CLV_Window::FrameResized(float, float)
{
  if (fPrefs == nullptr)
    return;
  fPrefs->m_win_rect = Frame();
  fPrefs->SaveWin();
}
