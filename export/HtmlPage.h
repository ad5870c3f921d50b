#pragma once

#include <cstdio>

// The three pages of the HTML calendar, written line by line in their fixed formats.
void WriteMonthPage(FILE* file, long year, long month);
void WriteYearPage(FILE* file, long year);
void WriteCompactYearPage(FILE* file, long year);
