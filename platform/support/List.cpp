/*
 * Implements the pointer list on top of a vector. Positions are checked before use, and a bad one
 * yields false or nullptr and changes nothing. Removing an item only drops the pointer; freeing
 * the object is up to the caller.
 */
#include <List.h>

#include <algorithm>

BList::BList(int32 blockSize)
{
  // Only reserves room, the list starts empty; a negative size would convert to a huge unsigned
  // one.
  fItems.reserve(blockSize > 0 ? blockSize : 0);
}

bool BList::AddItem(void* item)
{
  fItems.push_back(item);
  return true;
}

bool BList::AddItem(void* item, int32 index)
{
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > CountItems())
    return false;
  fItems.insert(fItems.begin() + index, item);
  return true;
}

bool BList::AddList(const BList* list)
{
  if (list == nullptr)
    return false;
  fItems.insert(fItems.end(), list->fItems.begin(), list->fItems.end());
  return true;
}

bool BList::RemoveItem(void* item)
{
  // Only the first match is removed when the same pointer was added more than once.
  int32 index = IndexOf(item);
  if (index < 0)
    return false;
  fItems.erase(fItems.begin() + index);
  return true;
}

void* BList::RemoveItem(int32 index)
{
  if (index < 0 || index >= CountItems())
    return nullptr;
  void* item = fItems[index];
  fItems.erase(fItems.begin() + index);
  return item;
}

bool BList::RemoveItems(int32 index, int32 count)
{
  if (index < 0 || count < 0 || index > CountItems())
    return false;
  // A count that reaches past the end is cut: with 5 items, index 3 and count 10, end is 5 and two
  // items go.
  int32 end = std::min(CountItems(), index + count);
  fItems.erase(fItems.begin() + index, fItems.begin() + end);
  return true;
}

bool BList::ReplaceItem(int32 index, void* item)
{
  if (index < 0 || index >= CountItems())
    return false;
  fItems[index] = item;
  return true;
}

bool BList::SwapItems(int32 a, int32 b)
{
  if (a < 0 || b < 0 || a >= CountItems() || b >= CountItems())
    return false;
  std::swap(fItems[a], fItems[b]);
  return true;
}

void BList::MakeEmpty()
{
  fItems.clear();
}

void* BList::ItemAt(int32 index) const
{
  if (index < 0 || index >= CountItems())
    return nullptr;
  return fItems[index];
}

void* BList::FirstItem() const
{
  return fItems.empty() ? nullptr : fItems.front();
}

void* BList::LastItem() const
{
  return fItems.empty() ? nullptr : fItems.back();
}

void** BList::Items() const
{
  // The array belongs to the vector, so adding or removing items can make this pointer invalid.
  return fItems.data();
}

int32 BList::IndexOf(const void* item) const
{
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int32>(it - fItems.begin());
}

void BList::SortItems(int (*compare)(const void*, const void*))
{
  // The comparator receives pointers to the items, as qsort would pass them.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [compare](void* const& a, void* const& b) { return compare(&a, &b) < 0; });
}

void BList::DoForEach(bool (*func)(void* item))
{
  // A true result from func stops the walk. func must not add or remove items, as that would
  // invalidate the loop's iterators.
  for (void* item : fItems) {
    if (func(item))
      break;
  }
}

void BList::DoForEach(bool (*func)(void* item, void* arg), void* arg)
{
  for (void* item : fItems) {
    if (func(item, arg))
      break;
  }
}
