#pragma once

// The X server's number for an atom's name, for the programs that watch the launcher's window
// from outside (the program test, the start-up benchmark).

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// XCB_ATOM_NONE when the server does not answer.
inline xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}
