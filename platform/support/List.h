/*
 * Declares a list that holds bare pointers in a vector. Copying it copies the pointers, so both
 * lists then refer to the same objects.
 */
#pragma once

#include <SupportDefs.h>

#include <vector>

// An ordered list of untyped pointers; the list never owns what they point to.
class BList {
 public:
  explicit BList(int32 blockSize = 20);
  BList(const BList& other) = default;
  BList& operator=(const BList& other) = default;

  bool AddItem(void* item);
  bool AddItem(void* item, int32 index);
  bool AddList(const BList* list);
  bool RemoveItem(void* item);
  // The argument's type picks the overload: a pointer is searched for, an integer is taken as a
  // position and the removed pointer is returned.
  void* RemoveItem(int32 index);
  bool RemoveItems(int32 index, int32 count);
  bool ReplaceItem(int32 index, void* item);
  bool SwapItems(int32 a, int32 b);
  void MakeEmpty();

  void* ItemAt(int32 index) const;
  void* FirstItem() const;
  void* LastItem() const;
  void** Items() const;
  int32 IndexOf(const void* item) const;
  bool HasItem(const void* item) const { return IndexOf(item) >= 0; }
  int32 CountItems() const { return static_cast<int32>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }

  void SortItems(int (*compare)(const void*, const void*));
  void DoForEach(bool (*func)(void* item));
  void DoForEach(bool (*func)(void* item, void* arg), void* arg);

 private:
  // Mutable because the const method Items() hands out a writable array.
  mutable std::vector<void*> fItems;
};
