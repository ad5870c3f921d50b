#pragma once

#include <Messenger.h>
#include <Window.h>

class BButton;
class BStringView;
class BView;
class KZLangMenu;

// AskAlmer's window: two buttons that ask the date service for a date or a time, and three
// lines with the last date answer, the last time answer, and the last broadcast or language.
class ask_Window : public BWindow {
 public:
  explicit ask_Window(BRect frame);
  ~ask_Window() override;

  void MessageReceived(BMessage* message) override;
  virtual void CheckMessage(BMessage* message);
  virtual void AskAlmer(bool onlyTime);
  virtual bool RunAlmer();

 private:
  void BuildViews();
  BStringView* AddLine(BRect frame, const char* name);
  void ShowLanguage(const char* path);
  void ShowAnswer(BMessage* message);
  void GiveBack(BButton* button);

  BMessenger fSelf;
  int32 fAsking = 0;  // 0 nothing open, 1 a date, 2 a time
  BView* fBackView = nullptr;
  BButton* fDateButton = nullptr;
  BButton* fTimeButton = nullptr;
  BStringView* fDateLine = nullptr;
  BStringView* fTimeLine = nullptr;
  BStringView* fInfoLine = nullptr;
  KZLangMenu* fLangMenu = nullptr;
};
