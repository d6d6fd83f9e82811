// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

// Told by the main dialog before and after every command that can change
// the picture, the engine or the settings a preview is made of, as the
// picture window is: whatever reads them off the user-interface thread
// stops at SourceChanging and may start again at SourceChanged.
class SourceWatcher {
  public:
    virtual ~SourceWatcher() = default;
    virtual void SourceChanging() = 0;
    virtual void SourceChanged() = 0;
};

}  // namespace vellum
