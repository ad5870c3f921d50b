/*
 * Prints a point to standard output, rounded to two decimals.
 */
#include <Point.h>

#include <cstdio>

void BPoint::PrintToStream() const
{
  printf("BPoint(x:%.2f, y:%.2f)\n", x, y);
}
