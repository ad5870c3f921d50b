#pragma once

#include <SupportDefs.h>

// What the tests ask layer_peer, and what it answers.
enum : uint32 {
  kPing = 'ping',  // answered kPong: "team", "text" (the ping's), "self" (its application)
  kPong = 'pong',
  kAsk = 'ask ',  // answered kAnswer with "team", to the return address
  kAnswer = 'answ',
  kNote = 'note',    // just noted in "seen"
  kStat = 'stat',    // answered: "team", "relaunches", "argv" (of the last hand-over), "seen"
                     // (every code that reached the application), "active" (active windows)
  kGone = 'gone',    // answered with "stale": a messenger to a handler that was deleted
  kSendTo = 'sndt',  // sends kNote to the messenger "to"; answers its status in "status"
  kQuit = 'quit',    // answered, then the program quits
};
