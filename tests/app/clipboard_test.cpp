// "Clip": the panel's date and time on the clipboard as plain text, hours of the day in both modes.

#include <Clipboard.h>
#include <TypeConstants.h>

#include "AppTestKit.h"

namespace {

// What a program reading the clipboard finds under "text/plain"; "<none>" when nothing.
std::string ClipboardText(type_code* typeFound = nullptr)
{
  // The clipboard's data may only be touched between Lock and Unlock. A failed lock has its own
  // text, so it cannot be mistaken for an empty clipboard.
  if (!be_clipboard->Lock())
    return "<no lock>";
  std::string text = "<none>";
  // FindData points this into the clipboard's own message, so the bytes are copied into text
  // before Unlock.
  const void* data = nullptr;
  ssize_t size = 0;
  type_code type = 0;
  // The type is looked up first and then used for the search, so the text is found under whatever
  // type it was stored. The caller can then check that type by itself.
  if (be_clipboard->Data()->GetInfo("text/plain", &type) == B_OK &&
      be_clipboard->Data()->FindData("text/plain", type, &data, &size) == B_OK)
    text.assign(static_cast<const char*>(data), size);
  if (typeFound != nullptr)
    *typeFound = type;
  be_clipboard->Unlock();
  return text;
}

}  // namespace

// hour runs from 0 to 23 in both modes; amPm only chooses how the panel displays it.
struct ClipCase {
  bool amPm;
  int hour, minute;
  const char* text;
};

class ClipButton : public CalvoriaTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipButton, PutsExactlyTheDateAndTimeOnTheClipboard)
{
  const ClipCase& c = GetParam();
  StoreSettings([&c](Prefs* prefs) { prefs->time_style = c.amPm; });
  Start();
  Ask(NewRequester(), DateRequest(2024, 3, 7, c.hour, c.minute));
  Press("clip");
  type_code type = 0;
  std::string text = ClipboardText(&type);
  EXPECT_EQ(text, c.text);
  // The date takes 10 characters, the space 1 and the time 5. The text was copied with its stored
  // size, so a stored zero byte would make it 17.
  EXPECT_EQ(text.size(), 16u) << "no terminating zero";
  EXPECT_EQ(type, static_cast<type_code>(B_MIME_TYPE));
}

INSTANTIATE_TEST_SUITE_P(Times, ClipButton,
                         ::testing::Values(ClipCase{false, 9, 5, "2024/03/07 09:05"},
                                           ClipCase{true, 21, 5, "2024/03/07 21:05"},   // 9 PM
                                           ClipCase{true, 12, 30, "2024/03/07 12:30"},  // 12 PM
                                           ClipCase{true, 0, 30, "2024/03/07 00:30"},   // 12 AM
                                           ClipCase{false, 23, 59, "2024/03/07 23:59"}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                           // Test names must be unique within the suite. The minute is not part of
                           // them, so two cases with the same mode and hour would collide.
                           return std::string(info.param.amPm ? "AmPm_" : "H24_") +
                                  std::to_string(info.param.hour);
                         });

TEST_F(CalvoriaTest, ClipReplacesWhatTheClipboardHeld)
{
  ASSERT_TRUE(be_clipboard->Lock());
  be_clipboard->Clear();
  // 30 is the length without the terminating zero. The text is longer than the 16 characters of a
  // date, so any rest of it would show.
  be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, "older text, longer than a date", 30);
  // A field the command does not write itself: it can only disappear if the clipboard is cleared
  // first.
  be_clipboard->Data()->AddString("other", "kept?");
  be_clipboard->Commit();
  be_clipboard->Unlock();

  Start();
  Ask(NewRequester(), DateRequest(2024, 3, 7, 9, 5));
  Press("clip");
  EXPECT_EQ(ClipboardText(), "2024/03/07 09:05");
  ASSERT_TRUE(be_clipboard->Lock());
  EXPECT_FALSE(be_clipboard->Data()->HasString("other")) << "the clipboard was cleared first";
  be_clipboard->Unlock();
}
