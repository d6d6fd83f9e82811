// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

// Where the core sends the few messages it shows itself (the undo history's
// and the transform's). The dialog routes them to its message box.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace vellum
