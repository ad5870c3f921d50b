/*
 * Checks how folders are listed, searched and filled through BDirectory, and how BEntry and
 * entry_ref name what is in them. Results are compared with the real file system below a TestHome,
 * while some paths are given in their fixed /boot/home form to pass through the path mapping. The
 * two listing helpers produce comparable vectors, one from readdir and one from BDirectory.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestHome.h"

namespace {

// Reference order straight from the system, unsorted and without the "." and ".." entries. The
// folder must exist, since the result of opendir is used as it is.
std::vector<std::string> ReaddirOrder(const std::string& folder)
{
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* item = readdir(dir))
    if (std::string(item->d_name) != "." && std::string(item->d_name) != "..")
      names.push_back(item->d_name);
  closedir(dir);
  return names;
}

// Reads from the folder's current position to its end, so a caller must Rewind before listing
// again.
std::vector<std::string> Listed(BDirectory& folder)
{
  std::vector<std::string> names;
  BEntry entry;
  while (folder.GetNextEntry(&entry) == B_OK) {
    char name[B_FILE_NAME_LENGTH];
    EXPECT_EQ(entry.GetName(name), B_OK);
    names.push_back(name);
  }
  return names;
}

TEST(Directory, EntriesComeInTheFoldersOwnOrder)
{
  TestHome home;
  for (const char* name : {"zeta", "alpha", "mid", "Beta", "0"})
    home.WriteFile(std::string("events/") + name, "");
  std::filesystem::create_directories(home.Path() + "/events/sub");

  BDirectory folder("/boot/home/events");
  ASSERT_EQ(folder.InitCheck(), B_OK);
  std::vector<std::string> first = Listed(folder);
  EXPECT_EQ(first, ReaddirOrder(home.Path() + "/events"));
  // Five files and the folder sub, which counts as an entry like the others.
  EXPECT_EQ(first.size(), 6u);
  BEntry entry;
  EXPECT_EQ(folder.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
  ASSERT_EQ(folder.Rewind(), B_OK);
  EXPECT_EQ(Listed(folder), first);
  // Counted while the listing stands at its end, so the count covers the whole folder and not just
  // what is left to read.
  EXPECT_EQ(folder.CountEntries(), 6);
}

TEST(Directory, SetToRefusesFilesAndMissingFolders)
{
  TestHome home;
  std::string file = home.WriteFile("f", "");
  EXPECT_EQ(BDirectory(file.c_str()).InitCheck(), B_NOT_A_DIRECTORY);
  EXPECT_EQ(BDirectory((home.Path() + "/missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
  BDirectory unset;
  BEntry entry;
  // An unset folder answers differently from one that has run out of entries, which gives
  // B_ENTRY_NOT_FOUND.
  EXPECT_EQ(unset.GetNextEntry(&entry), B_NO_INIT);
}

TEST(Directory, FindCreateFileAndCreateDirectory)
{
  TestHome home;
  BPath path;
  ASSERT_EQ(path.SetTo(home.Path().c_str(), "_LP_x-vnd.KZ"), B_OK);
  EXPECT_EQ(create_directory(path.Path(), 0755), B_OK);
  EXPECT_EQ(create_directory(path.Path(), 0755), B_OK) << "an existing folder is fine";

  BDirectory folder(path.Path());
  ASSERT_EQ(folder.InitCheck(), B_OK);
  BEntry entry;
  EXPECT_EQ(folder.FindEntry("CLV_settings", &entry), B_ENTRY_NOT_FOUND);
  EXPECT_FALSE(folder.Contains("CLV_settings"));

  BFile file;
  ASSERT_EQ(folder.CreateFile("CLV_settings", &file), B_OK);
  EXPECT_TRUE(file.IsWritable());
  // By default an existing file is accepted, and the BFile may be null when only the file itself
  // is wanted. The third argument turns an existing file into an error.
  EXPECT_EQ(folder.CreateFile("CLV_settings", nullptr), B_OK);
  EXPECT_EQ(folder.CreateFile("CLV_settings", nullptr, true), B_FILE_EXISTS);
  ASSERT_EQ(folder.FindEntry("CLV_settings", &entry), B_OK);
  EXPECT_TRUE(entry.IsFile());

  BDirectory sub;
  ASSERT_EQ(folder.CreateDirectory("Dictionaries", &sub), B_OK);
  EXPECT_TRUE(sub.IsDirectory());
  // Unlike create_directory above, the member function refuses a folder that already exists.
  EXPECT_EQ(folder.CreateDirectory("Dictionaries", nullptr), B_FILE_EXISTS);
  EXPECT_EQ(BDirectory(&folder, "Dictionaries").InitCheck(), B_OK);
}

TEST(Directory, CreateDirectoryMakesEveryLevel)
{
  TestHome home;
  std::string deep = home.Path() + "/people/AlmerCal/x";
  ASSERT_EQ(create_directory(deep.c_str(), 0755), B_OK);
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  std::string file = home.WriteFile("plain", "");
  // A regular file in the way is reported as such, both as a parent and as the target itself.
  EXPECT_EQ(create_directory((file + "/sub").c_str(), 0755), B_NOT_A_DIRECTORY);
  EXPECT_EQ(create_directory(file.c_str(), 0755), B_NOT_A_DIRECTORY);
}

TEST(Entry, ExistsNamesPathsAndRefs)
{
  TestHome home;
  std::string path = home.WriteFile("people/MarkDays", "x");
  BEntry entry("/boot/home/people/MarkDays");
  ASSERT_EQ(entry.InitCheck(), B_OK);
  EXPECT_TRUE(entry.Exists());
  EXPECT_TRUE(entry.IsFile());
  EXPECT_FALSE(entry.IsDirectory());
  char name[B_FILE_NAME_LENGTH];
  ASSERT_EQ(entry.GetName(name), B_OK);
  EXPECT_STREQ(name, "MarkDays");
  BPath got;
  ASSERT_EQ(entry.GetPath(&got), B_OK);
  EXPECT_STREQ(got.Path(), path.c_str());

  entry_ref ref;
  ASSERT_EQ(entry.GetRef(&ref), B_OK);
  EXPECT_STREQ(ref.name, "MarkDays");
  // The copy must compare equal and carry the same name, and it must be enough to build an equal
  // entry.
  entry_ref copy = ref;
  EXPECT_EQ(copy, ref);
  EXPECT_STREQ(copy.name, "MarkDays");
  BEntry again(&copy);
  EXPECT_EQ(again, entry);
  BEntry parent;
  ASSERT_EQ(entry.GetParent(&parent), B_OK);
  EXPECT_TRUE(parent.IsDirectory());

  // A missing last component still makes a valid entry that simply does not exist; a missing
  // parent folder makes InitCheck fail.
  BEntry missing((home.Path() + "/nothing").c_str());
  EXPECT_EQ(missing.InitCheck(), B_OK);
  EXPECT_FALSE(missing.Exists());
  EXPECT_EQ(BEntry((home.Path() + "/no/nothing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);

  ASSERT_EQ(entry.Remove(), B_OK);
  // The entry object outlives the file it names, and Exists reflects the removal.
  EXPECT_FALSE(entry.Exists());
}

}  // namespace
