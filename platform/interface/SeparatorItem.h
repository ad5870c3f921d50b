#pragma once

#include <MenuItem.h>

// A thin line between groups of items; never selected, never invoked.
class BSeparatorItem : public BMenuItem {
 public:
  BSeparatorItem();
  ~BSeparatorItem() override;

  void SetEnabled(bool enabled) override;
  bool IsSeparator() const override { return true; }
};
