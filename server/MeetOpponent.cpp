// Meeting an opponent. Until the combat rules take this over (their own
// file replaces this one), an opponent is not there: the search or the
// arrival finds nothing.
#include "net/MsgCatalogue.h"
#include "server/GameServer.h"

namespace srv {

void GameServer::meetOpponent(Connection& c, const Encounter&, bool arrival) {
  BodyWriter w(MSG_STOC_Touch_Type);
  w.i32(static_cast<int32_t>(Meet::Nothing)).i32(arrival ? 1 : 0);
  send(c, w);
}

}  // namespace srv
