#pragma once
// The tip window's types, named where code below the widgets asks for a tip.
// One button: notices, the lost link, no server, the tutorial's tips; two
// buttons (OK, Cancel): the rest.
enum ETipType : int {
  TIP_NOTICE = 0,
  TIP_MOVE = 1,
  TIP_REGROLE_BACK = 2,
  TIP_NO_TILI = 3,
  TIP_DEAD_FOREVER = 4,
  TIP_GOLD_ONEDAY = 5,
  TIP_ITEM_DEL = 6,
  TIP_LINK_LOST = 7,
  TIP_SERVER_NO = 10,
  TIP_ADD_BAGNUB = 20,
  TIP_BAGNUB_NOGOLD = 21,
  TIP_HELP_START = 101,
  TIP_HELP_MOVE = 102,
  TIP_HELP_END = 103,
  TIP_QUIT = 9998,
  TIP_LOGOUT = 9999,
};
