#pragma once
// The app's routes: which answer opens which screen. The session publishes
// what happened; the routes, made with the application object, turn it into
// the scene change.
#include "events/EventHub.h"

class Routes {
 public:
  Routes();

 private:
  events::Subscriptions m_Subscriptions;
};
