/*
 * Runs KZLangMenu with an application object present. One test compares the folder the menu
 * searches by default with the real executable's folder; the other sends a choice through
 * SetLangFile and waits until the application has received it.
 */
#include <filesystem>
#include <memory>
#include <string>

#include "KZLangMenu.h"
#include "LangFolder.h"
#include "LocaleTestSupport.h"
#include "ProgramTestKit.h"

// The language menu in a running program: where it looks for dictionaries, and the choice it
// passes on to every running program.
namespace {

namespace fs = std::filesystem;

using LanguageMenuInAProgram = LocaleTest;

TEST_F(LanguageMenuInAProgram, LooksBesideTheProgramsExecutable)
{
  RecordingApp::Get();
  BString folder = LangFolder::ProgramFolder();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_TRUE(fs::equivalent(fs::read_symlink("/proc/self/exe").parent_path(), folder.String()));

  // No program folder is passed here, so the menu has to work it out by itself.
  testing::internal::CaptureStdout();
  KZLangMenu menu("Language", "Calvoria");
  std::string trace = testing::internal::GetCapturedStdout();
  fDictionary = KZLabel::getKZLabel("Calvoria");
  EXPECT_NE(trace.find("KZLangMenu: '" + std::string(folder.String()) + "/Dictionaries'\n"),
            std::string::npos)
      << trace;
}

TEST_F(LanguageMenuInAProgram, AChoiceIsBroadcastUnchangedToTheRunningPrograms)
{
  RecordingApp& app = RecordingApp::Get();
  // Messages logged earlier would spoil the count of exactly one awaited below.
  app.fLog.Clear();
  std::string path = fHome.WriteFile("bin/Dictionaries/Calvoria.deDE", "\"Cancel\" \"Abbrechen\"\n");
  testing::internal::CaptureStdout();
  auto menu = std::make_unique<KZLangMenu>("Language", "Calvoria", (fHome.Path() + "/bin").c_str());
  testing::internal::GetCapturedStdout();
  fDictionary = KZLabel::getKZLabel("Calvoria");
  menu->MirrorThisList(eLabel);

  // A copy, because the original belongs to the menu item.
  BMessage choice(*menu->ItemAt(0)->Message());
  menu->SetLangFile(&choice);
  EXPECT_STREQ(getLabel(2), "Abbrechen");
  // The broadcast arrives asynchronously, so the log is polled instead of read at once.
  ASSERT_TRUE(WaitFor([&app] { return app.fLog.Count(KZLangMenu::kLanguageSelected) == 1; }))
      << "the program itself is among the receivers";
  BMessage heard = app.fLog.Last(KZLangMenu::kLanguageSelected);
  EXPECT_EQ(heard.GetInt32("_MenuItem", -1), 0);
  EXPECT_STREQ(heard.GetString("_LangFilePath", ""), path.c_str());
}

}  // namespace
