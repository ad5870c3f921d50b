#pragma once

#include <SupportDefs.h>

#include "ControlMessages.h"
#include "DateProtocol.h"

// The command codes of the main window that its own menu, button and views send, beside those
// the entry panel and the clock share (ControlMessages.h) and the date protocol's
// (DateProtocol.h).

enum : uint32 {
  kMsgClip = '2CLP',
  kMsgDump = 'DATA',
  kMsgOpenMarkDays = 'oMDf',
  kMsgReloadMarkDays = 'rMDf',
  kMsgShowGlobals = 'sGmd',
  kMsgShowLocals = 'sLmd',
  kMsgShowUsers = 'sUmd',
  kMsgShowEvents = 'sEmd',
  kMsgShowWorkfree = 'sWmd',
  kMsgHtmlPage1 = 'sN1C',
  kMsgHtmlPage2 = 'sN2C',
  kMsgHtmlPage3 = 'sN3C',
  kMsgVEvent = 'vEve',
  kMsgBRaw = 'BRAW',
};

// The "m_id" of the window's 'MENU' commands.
enum : int32 {
  kMenuTriple = 0,
  kMenuExpand = 1,
  kMenuWindowTab = 2,
  kMenuAmPm = 5,
  kMenuTodayNow = 7,
  kMenuQuit = 10,
};
