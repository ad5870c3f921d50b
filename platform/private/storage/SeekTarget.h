#pragma once

#include <SupportDefs.h>

#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END

// The rule every positioned stream seeks by: the position a seek asks for, counted from the
// start, the current position or the end; a negative status when it would fall before the start
// or overflow.
namespace platform {

off_t SeekTarget(off_t position, uint32 seekMode, off_t current, off_t end);

}  // namespace platform
