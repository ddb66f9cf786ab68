#pragma once
// The root of what is shown. A scene is window-sized with anchor (0,0).
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
 public:
  ENG_CREATE_FUNC(Scene)
  bool init() override;
};

}  // namespace eng
