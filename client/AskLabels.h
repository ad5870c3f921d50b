#pragma once

// The texts of AskAlmer's window that its dictionaries translate, by label number.
enum AskLabel { kAskDate, kAskTime, kSendDate, kSendTime };

inline const char* kAskLabels[] = {"Ask Date", "Ask Time", "send Date", "send Time", nullptr};
