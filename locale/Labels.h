#pragma once

// The built-in label table and the lookup every user-visible text goes through.
//
// Numbers 0 to 100 select a text; slot 101 is the null entry that ends the table, so code that
// copies the table counts 101 texts. The texts are also the keys of dictionary lines and of
// catalog entries, so they must never change.

constexpr int kLabelCount = 101;

extern const char* const eLabel[kLabelCount + 1];

// The text to show for a label number. 0 and numbers above 99 answer the program name (always the
// built-in text); 1 to 99 come from the dictionary (or the catalog in catalog mode). The caller
// neither frees nor changes the answer; a dictionary answer is valid until the next language
// change. A negative number answers the program name as well.
const char* getLabel(int number);
