/*
 * Scans the events folder once and offers the registry a record for each entry whose attributes
 * yield a time. Entries that cannot be opened or have no usable time are passed over.
 */
#include "LookForVEvents.h"

#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <PathMapping.h>
#include <STMarkups.h>
#include <VEvent.h>

#include <cstdio>

int LookForVEvents()
{
  STMarkups* marks = STMarkups::getSTMarkups();
  BDirectory folder(platform::MapPath("/boot/home/events").c_str());
  bool opened = folder.InitCheck() == B_OK;
  // The registry learns of a missing folder too, so this comes before the early return.
  if (marks != nullptr)
    marks->SetHasEventsFolder(opened);
  if (!opened)
    return 0;
  int found = 0;
  int added = 0;
  BEntry entry;
  while (folder.GetNextEntry(&entry) == B_OK) {
    BNode node(&entry);
    if (node.InitCheck() != B_OK)
      continue;
    VEventAttributes event = VEventAttributes::Read(node);
    time_t when;
    if (!VEventTime(event, &when))
      continue;
    MarkDay* record = MakeVEventRecord(when, event.summary);
    if (record == nullptr)
      continue;
    // Without a registry, or when it refuses, the record is deleted but still counted as found.
    if (marks != nullptr && marks->AddMarkDay(record))
      added++;
    else
      delete record;
    found++;
  }
  printf("\n - %d vEvents gfunden (add %d)\n", found, added);
  return found;
}
