/*
 * Checks the sidecar byte format through Format and Parse, then how AttributeStore treats sidecar
 * files on disk. The format tests work on strings alone, while the store tests create a node and
 * its neighbour in a TestHome. Damaged bytes must give B_BAD_DATA at both levels.
 */
#include "storage/Sidecar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHome.h"
#include "storage/AttributeStore.h"

namespace {

using platform::Sidecar;

TEST(Sidecar, FormatParsesBack)
{
  // The explicit length 8 keeps the NUL bytes inside the value; a plain literal would end at the
  // first one.
  std::vector<Sidecar::Entry> entries = {{"m_win_rect", std::string("RECT\0\0\x02\x43", 8)},
                                         {"EVENT:Summary", "CSTRx"}};
  std::string bytes = Sidecar::Format(entries);
  EXPECT_EQ(bytes.substr(0, 8), "CLVATTR1");
  // The first field after the magic is the length of "m_win_rect", 10 bytes, hence 0a first.
  EXPECT_EQ(bytes.substr(8, 4), std::string("\x0a\0\0\0", 4)) << "lengths are little-endian";
  std::vector<Sidecar::Entry> back;
  ASSERT_EQ(Sidecar::Parse(bytes, &back), B_OK);
  EXPECT_EQ(back, entries);
}

struct DamageCase {
  const char* label;
  // Rows with NULs pass their length, as the literal alone would be cut short.
  std::string bytes;
};

class SidecarDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(SidecarDamage, IsRefused)
{
  std::vector<Sidecar::Entry> entries;
  EXPECT_EQ(Sidecar::Parse(GetParam().bytes, &entries), B_BAD_DATA);
}

// Each row breaks one rule. NameBeyondEnd announces 9 bytes and has 3; ValueBeyondEnd announces
// 0x7fffffff and has none.
INSTANTIATE_TEST_SUITE_P(
    Files, SidecarDamage,
    testing::Values(DamageCase{"Empty", ""}, DamageCase{"WrongMagic", "CLVATTR2"},
                    DamageCase{"CutLength", std::string("CLVATTR1\x01\0", 10)},
                    DamageCase{"NameBeyondEnd", std::string("CLVATTR1\x09\0\0\0abc", 15)},
                    DamageCase{"EmptyName", std::string("CLVATTR1\0\0\0\0\0\0\0\0", 16)},
                    DamageCase{"NoValueLength", std::string("CLVATTR1\x01\0\0\0a", 13)},
                    DamageCase{"ValueBeyondEnd", std::string("CLVATTR1\x01\0\0\0a\xff\xff\xff\x7f", 17)},
                    DamageCase{"NulInName", std::string("CLVATTR1\x02\0\0\0a\0\0\0\0\0", 18)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Sidecar, DamagedFileIsKeptNotOverwritten)
{
  TestHome home;
  std::string node = home.WriteFile("node", "");
  std::string sidecar = home.WriteFile(".node.attrs", "garbage");
  // Selects sidecar storage for the two calls below and is removed again so that later tests in
  // this process do not inherit it.
  setenv("PLATFORM_ATTRIBUTES", "sidecar", 1);
  std::string value;
  EXPECT_EQ(platform::AttributeStore::Read(node, "x", &value), B_BAD_DATA);
  EXPECT_EQ(platform::AttributeStore::Write(node, "x", "LONG1234"), B_BAD_DATA);
  unsetenv("PLATFORM_ATTRIBUTES");
  EXPECT_EQ(home.ReadFile(".node.attrs"), "garbage");
}

TEST(Sidecar, IsRecognisedOnlyBesideItsNode)
{
  TestHome home;
  home.WriteFile("CLV_settings", "");
  EXPECT_TRUE(platform::AttributeStore::IsSidecar(home.Path(), ".CLV_settings.attrs"));
  EXPECT_TRUE(platform::AttributeStore::IsSidecar(home.Path(), ".CLV_settings.attrs~a1B2c3"));
  EXPECT_FALSE(platform::AttributeStore::IsSidecar(home.Path(), ".other.attrs"));
  EXPECT_FALSE(platform::AttributeStore::IsSidecar(home.Path(), "CLV_settings.attrs"));
  EXPECT_EQ(platform::AttributeStore::SidecarPath("/a/b"), "/a/.b.attrs");
  EXPECT_EQ(platform::AttributeStore::SidecarPath("/b"), "/.b.attrs");
  // The root has no last component to name a sidecar after.
  EXPECT_EQ(platform::AttributeStore::SidecarPath("/"), "");
}

}  // namespace
