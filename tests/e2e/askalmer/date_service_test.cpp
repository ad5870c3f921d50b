/*
 * Plays whole conversations between AskAlmer and Calvoria over a private session bus, driving both
 * windows by scripting and reading the outcome back from their views. A typical test records the
 * program to start for Calvoria's signature, starts AskAlmer, presses a question button there,
 * waits for the question to show in Calvoria's panel, answers or cancels it and checks AskAlmer's
 * lines and buttons. The programs run on their own time, so a step that depends on the other side
 * is polled first, and values that must already hold by then are read once.
 */
#include <LaunchProgram.h>
#include <OS.h>
#include <Roster.h>
#include <sys/stat.h>

#include <ctime>

#include "DateServiceFixture.h"

// "Ask Date" with Calvoria not running starts it through its hint; Calvoria's panel shows the
// client's preset and the client's confirm text; the answer fills the date line.
TEST_F(DateService, AskDateStartsCalvoriaAndTheAnswerFillsTheDateLine)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  // Proves that a Calvoria seen later was started by the question, not by the setup.
  ASSERT_FALSE(be_roster->IsRunning(kCalvoria));

  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  ASSERT_TRUE(WaitFor([] { return be_roster->IsRunning(kCalvoria); }, 8000));
  // A running program may not have filled its panel yet, so the year is polled; the other fields
  // are then read once.
  ASSERT_TRUE(WaitForText(kCalvoria, "year", "1996"));
  EXPECT_EQ(Get(kCalvoria, "Value", "mon").GetInt32("result", 0), 5);
  EXPECT_EQ(Get(kCalvoria, "Value", "day").GetInt32("result", 0), 11);
  // The fallback is -1 because 0 is a valid hour and minute; month and day can use 0, which
  // neither can be.
  EXPECT_EQ(Get(kCalvoria, "Value", "hour").GetInt32("result", -1), 10);
  EXPECT_EQ(Get(kCalvoria, "Value", "min").GetInt32("result", -1), 15);
  EXPECT_EQ(Label(kCalvoria, "done"), "> send Date");
  EXPECT_FALSE(Enabled(kAskAlmer, "askb"));
  EXPECT_TRUE(Enabled(kAskAlmer, "askt"));

  // 2024 is a leap year, so day 29 exists in February; month 2 and minute 5 also show the zero
  // padding in "02" and "13:05".
  ChooseInCalvoria(2024, 2, 29, 13, 5);
  ASSERT_EQ(Invoke(kCalvoria, "done"), B_OK);
  EXPECT_TRUE(WaitForText(kAskAlmer, "rdate", " 2024/02/29 13:05 "));
  EXPECT_TRUE(Enabled(kAskAlmer, "askb"));
  EXPECT_EQ(Text(kAskAlmer, "rtime"), "...");
}

TEST_F(DateService, AskTimeFillsOnlyTheTimeLine)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askt"), B_OK);
  // Waiting for this label covers both Calvoria's start and the arrival of the question.
  ASSERT_TRUE(WaitFor([&] { return Label(kCalvoria, "done") == "> send Time"; }, 8000));
  ChooseInCalvoria(2024, 2, 29, 13, 5);
  ASSERT_EQ(Invoke(kCalvoria, "done"), B_OK);
  EXPECT_TRUE(WaitForText(kAskAlmer, "rtime", " 13:05 "));
  EXPECT_EQ(Text(kAskAlmer, "rdate"), "...");
  EXPECT_TRUE(Enabled(kAskAlmer, "askt"));
}

TEST_F(DateService, CancelChangesNoLineAndGivesTheButtonBack)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  ASSERT_TRUE(WaitFor([&] { return Label(kCalvoria, "done") == "> send Date"; }, 8000));
  // Without this check the wait after the cancel could pass on a button that was never disabled.
  ASSERT_FALSE(Enabled(kAskAlmer, "askb"));
  ASSERT_EQ(Invoke(kCalvoria, "cancel"), B_OK);
  EXPECT_TRUE(WaitFor([&] { return Enabled(kAskAlmer, "askb"); }));
  EXPECT_EQ(Text(kAskAlmer, "rdate"), "...");
  EXPECT_EQ(Text(kAskAlmer, "rtime"), "...");
  EXPECT_EQ(Text(kAskAlmer, "bcSv"), "...");
}

TEST_F(DateService, CalvoriasBroadcastFillsTheThirdLine)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  // Calvoria runs without a pending request, so its broadcast button is usable.
  ASSERT_EQ(launch_program(CLV_CALVORIA_PATH), B_OK);
  ASSERT_TRUE(WaitFor([] { return be_roster->IsRunning(kCalvoria); }, 8000));
  // Being listed as running does not yet mean that the window answers, so the button itself is
  // polled before it is pressed.
  ASSERT_TRUE(WaitFor([&] { return Enabled(kCalvoria, "bcast"); }, 8000));
  ChooseInCalvoria(2024, 2, 29, 13, 5);
  ASSERT_EQ(Invoke(kCalvoria, "bcast"), B_OK);
  EXPECT_TRUE(WaitForText(kAskAlmer, "bcSv", "2024/02/29 13:05 (Broadcast)"));
  EXPECT_TRUE(WaitFor([&] { return fApp->Count('_EST') >= 1; }));  // every program hears it
}

TEST_F(DateService, ABroadcastLeavesAnOpenQuestionOpen)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  ASSERT_TRUE(WaitFor([&] { return Label(kCalvoria, "done") == "> send Date"; }, 8000));

  // Another program's broadcast answer, as Calvoria sends one.
  struct tm chosen = {};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 mean February 2024.
  chosen.tm_year = 124, chosen.tm_mon = 1, chosen.tm_mday = 29, chosen.tm_hour = 13, chosen.tm_min = 5;
  // A negative value lets mktime work out daylight saving itself, which keeps 13:05 as local time.
  chosen.tm_isdst = -1;
  BMessage broadcast('_EST');
  broadcast.AddInt64(">time", int32(mktime(&chosen)));
  broadcast.AddInt32(">stype", -1);
  broadcast.AddString(">state", "2all");
  ASSERT_EQ(be_roster->Broadcast(&broadcast), B_OK);

  EXPECT_TRUE(WaitForText(kAskAlmer, "bcSv", "2024/02/29 13:05 (Broadcast)"));
  // The third line has changed by now, so the broadcast has been handled and the disabled button
  // shows that it did not close the question.
  EXPECT_FALSE(Enabled(kAskAlmer, "askb"));
  // The question is still Calvoria's to answer.
  ChooseInCalvoria(2024, 3, 1, 8, 30);
  ASSERT_EQ(Invoke(kCalvoria, "done"), B_OK);
  // This date differs from the broadcast's, so the line can only have been filled by Calvoria's
  // own answer.
  EXPECT_TRUE(WaitForText(kAskAlmer, "rdate", " 2024/03/01 08:30 "));
}

TEST_F(DateService, TheClientsOwnRequestIsOnlyTraced)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  EXPECT_TRUE(
      WaitFor([&] { return AskAlmerOutput().find("ask Win: ..selbst abgesetzt\n") != std::string::npos; }));
  // Read after the trace appeared: the request has come back by then, and it must not have been
  // taken for an answer.
  EXPECT_EQ(Text(kAskAlmer, "rdate"), "...");
  EXPECT_EQ(Text(kAskAlmer, "bcSv"), "...");
}

TEST_F(DateService, ALanguageChoiceShowsItsCode)
{
  ASSERT_TRUE(StartAskAlmer());
  // The language menu of either program tells every program of a choice like this.
  BMessage choice('kzCL');
  choice.AddInt32("_MenuItem", 2);
  // The expected text "deDE" is the ending of this path, after its last dot.
  choice.AddString("_LangFilePath", "/usr/share/calvoria/Dictionaries/Calvoria.deDE");
  ASSERT_EQ(be_roster->Broadcast(&choice), B_OK);
  EXPECT_TRUE(WaitForText(kAskAlmer, "bcSv", "deDE"));
}

TEST_F(DateService, AskTimeAfterAskDateCancelsTheFirstQuestion)
{
  RegisterCalvoria(CLV_CALVORIA_PATH);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  ASSERT_TRUE(WaitFor([&] { return Label(kCalvoria, "done") == "> send Date"; }, 8000));
  ASSERT_EQ(Invoke(kAskAlmer, "askt"), B_OK);
  EXPECT_TRUE(WaitFor([&] { return Label(kCalvoria, "done") == "> send Time"; }));
  // The two buttons tell the questions apart: askb comes back with the cancelled one, while askt
  // stays disabled for the one still open.
  EXPECT_TRUE(WaitFor([&] { return Enabled(kAskAlmer, "askb"); }));
  EXPECT_FALSE(Enabled(kAskAlmer, "askt"));
}

// A registered program that never comes up on the bus: the client says so and gives the
// button back instead of losing the request.
TEST_F(DateService, AServiceThatDoesNotStartIsReported)
{
  fHome.WriteFile("bin/not-calvoria", "#!/bin/sh\nexit 0\n");
  const std::string fake = fHome.Path() + "/bin/not-calvoria";
  // The script needs the execute bit to be launched at all; it then exits at once without joining
  // the bus.
  ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
  RegisterCalvoria(fake);
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  EXPECT_TRUE(WaitForText(kAskAlmer, "bcSv", "Calvoria did not start"));
  EXPECT_TRUE(Enabled(kAskAlmer, "askb"));
}

// Without a usable hint the request still goes out: AskAlmer hears its own broadcast, and by
// then whatever the request started would have started.
struct MissingHintCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  bool registered;  // a hint is recorded, but its program file is gone
};

class DateServiceWithoutProgram : public DateService,
                                  public ::testing::WithParamInterface<MissingHintCase> {};

TEST_P(DateServiceWithoutProgram, TheRequestStillGoesOutAndNobodyAnswers)
{
  if (GetParam().registered) {
    fHome.WriteFile("bin/calvoria-removed", "#!/bin/sh\nexit 0\n");
    const std::string removed = fHome.Path() + "/bin/calvoria-removed";
    RegisterCalvoria(removed);
    // Removed only after it was recorded, so the hint stays but leads to no file.
    ASSERT_EQ(unlink(removed.c_str()), 0);
  }
  ASSERT_TRUE(StartAskAlmer());
  ASSERT_EQ(Invoke(kAskAlmer, "askb"), B_OK);
  EXPECT_TRUE(
      WaitFor([&] { return AskAlmerOutput().find("ask Win: ..selbst abgesetzt") != std::string::npos; }));
  std::string output = AskAlmerOutput();
  EXPECT_NE(output.find("App not found :( \n"), std::string::npos) << output;
  EXPECT_EQ(output.find("App found :)"), std::string::npos) << output;
  // Nobody answers, so the question stays open, unlike after a failed start, where the button
  // comes back.
  EXPECT_FALSE(Enabled(kAskAlmer, "askb"));
  EXPECT_FALSE(be_roster->IsRunning(kCalvoria));
}

// Runs the test once per case, for example as
// Table/DateServiceWithoutProgram.TheRequestStillGoesOutAndNobodyAnswers/NoHint.
INSTANTIATE_TEST_SUITE_P(Table, DateServiceWithoutProgram,
                         ::testing::Values(MissingHintCase{"NoHint", false},
                                           MissingHintCase{"HintToARemovedFile", true}),
                         [](const ::testing::TestParamInfo<MissingHintCase>& info) {
                           return std::string(info.param.name);
                         });
