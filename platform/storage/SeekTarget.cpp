/*
 * Computes the absolute offset a seek leads to, or B_BAD_VALUE, which is negative and so distinct
 * from a valid offset.
 */
#include "storage/SeekTarget.h"

#include <limits>

namespace platform {

off_t SeekTarget(off_t position, uint32 seekMode, off_t current, off_t end)
{
  off_t base;
  switch (seekMode) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = current;
      break;
    case SEEK_END:
      base = end;
      break;
    default:
      return B_BAD_VALUE;
  }
  // Compared by subtraction, since adding first could overflow off_t.
  if ((position > 0 && base > std::numeric_limits<off_t>::max() - position) || base + position < 0)
    return B_BAD_VALUE;
  return base + position;
}

}  // namespace platform
