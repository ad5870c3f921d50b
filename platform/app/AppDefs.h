#pragma once

#include <SupportDefs.h>

// Command codes the platform layer itself sends or understands.
enum : uint32 {
  B_QUIT_REQUESTED = '_QRQ',
  B_READY_TO_RUN = '_RTR',
  B_MOUSE_DOWN = '_MDN',
  B_MOUSE_UP = '_MUP',
  B_MOUSE_MOVED = '_MMV',
  B_MOUSE_WHEEL_CHANGED = '_MWC',
  B_KEY_DOWN = '_KYD',
  B_KEY_UP = '_KYU',
  B_MODIFIERS_CHANGED = '_MCH',
  B_WINDOW_ACTIVATED = '_ACT',
  B_WINDOW_MOVED = '_WMV',
  B_WINDOW_RESIZED = '_WRS',
  B_VIEW_RESIZED = '_VRS',
  B_VIEW_MOVED = '_VMV',
  B_ZOOM = '_WZM',
  B_MINIMIZE = '_WMN',
  B_PULSE = '_PUL',
  B_APP_ACTIVATED = 'ACTV',
  B_ARGV_RECEIVED = '_ARG',
  B_REFS_RECEIVED = '_RRC',
  B_ABOUT_REQUESTED = '_ABR',
  B_SIMPLE_DATA = 'DATA',
  B_CUT = 'CCUT',
  B_COPY = 'COPY',
  B_PASTE = 'PSTE',
  B_SELECT_ALL = 'SALL',
  B_NO_REPLY = '_NRP',
  B_REPLY = '_RPY',
  B_MESSAGE_NOT_UNDERSTOOD = '_MNU',
  B_GET_PROPERTY = 'PGET',
  B_SET_PROPERTY = 'PSET',
  B_CREATE_PROPERTY = 'PCRT',
  B_DELETE_PROPERTY = 'PDEL',
  B_COUNT_PROPERTIES = 'PCNT',
  B_EXECUTE_PROPERTY = 'PEXE',
  B_GET_SUPPORTED_SUITES = 'SUIT',
  B_CLIPBOARD_CHANGED = 'CLCH',
  B_SILENT_RELAUNCH = 'AREL',
};

// Kinds of scripting specifiers (the "what" of a specifier message).
enum {
  B_NO_SPECIFIER = 0,
  B_DIRECT_SPECIFIER = 1,
  B_INDEX_SPECIFIER = 2,
  B_REVERSE_INDEX_SPECIFIER = 3,
  B_RANGE_SPECIFIER = 4,
  B_NAME_SPECIFIER = 5,
  B_ID_SPECIFIER = 6,
  B_REVERSE_RANGE_SPECIFIER = 7,
};

// Launch behaviour of an application (the flags given to the application at start).
enum : uint32 {
  B_SINGLE_LAUNCH = 0x0,
  B_MULTIPLE_LAUNCH = 0x1,
  B_EXCLUSIVE_LAUNCH = 0x2,
  B_LAUNCH_MASK = 0x3,
  B_BACKGROUND_APP = 0x4,
  B_ARGV_ONLY = 0x10,
};

// Tokens of messengers: a messenger to a looper without a handler token targets the looper's
// preferred handler.
enum : int32 {
  B_NULL_TOKEN = -1,
  B_PREFERRED_TOKEN = -2,
};

// Longest field name of a message, without the terminating null.
#define B_FIELD_NAME_LENGTH 255
#define B_MIME_TYPE_LENGTH 256
