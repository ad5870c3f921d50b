#pragma once

// The date request between a client (AskAlmer) and Calvoria, declared once for both programs;
// docs/protocol.md describes the exchange.

#include <SupportDefs.h>

inline constexpr const char* kCalvoriaSignature = "application/x-vnd.KZ-Calvoria";

enum : uint32 {
  kMsgDateRequest = '_EST',  // a request (with kFieldAsk) and Calvoria's answer
  kMsgIgnoredRfid = 'RFID',
};

// A request: who asks and how.
inline constexpr const char* kFieldAsk = "_ask";
inline constexpr const char* kFieldOnlyTime = "_onlyTime";
inline constexpr const char* kFieldPresetTime = "_presetTime";
inline constexpr const char* kFieldOkName = "_okName";
inline constexpr const char* kFieldAsker = "_itor";
inline constexpr const char* kFieldNewTarget = ">NewTarget";
inline constexpr const char* kFieldTargetSignature = "_tar_signature_";
// Passed back unchanged when the request holds them.
inline constexpr const char* kFieldTargetWindow = "_TargetWin";
inline constexpr const char* kFieldTargetMessage = "_TargetMsg";

// The answer.
inline constexpr const char* kFieldAnswerTime = ">time";  // 32-bit time value
inline constexpr const char* kFieldAnswerTarget = ">target";
inline constexpr const char* kFieldAnswerKind = ">stype";
inline constexpr const char* kFieldAnswerState = ">state";  // "send", "cancel" or "2all"
inline constexpr const char* kFieldResetPointer = "_resetPtr";

// The kinds of answer (kFieldAnswerKind).
enum : int32 {
  kAnswerSend = 1,
  kAnswerCancel = 0,
  kAnswerBroadcast = -1,
};
