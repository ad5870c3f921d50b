/*
 * Gives the fixed-width integers short names and builds the status, time, code and id types on
 * them, so their sizes do not depend on the platform.
 */
#pragma once

#include <Errors.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef unsigned char uchar;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;
typedef int32 thread_id;
typedef int32 team_id;

#ifndef B_INFINITE_TIMEOUT
/* The largest value a bigtime_t can hold. */
#define B_INFINITE_TIMEOUT INT64_MAX
#endif

/* T is deduced from both arguments, so they need the same type: min_c(1, 2.0) does not compile. */
template <typename T>
constexpr T min_c(T a, T b)
{
  return a < b ? a : b;
}
template <typename T>
constexpr T max_c(T a, T b)
{
  return a > b ? a : b;
}

#define B_EMPTY_STRING ""
