// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vellum {

// The designer's taps as the picture window's preview shows them, in place
// of the loaded filter, and the words that say so ("designer, Low-pass 31
// taps").
struct DesignPreview {
    std::vector<double> taps;
    std::string description;

    bool operator==(const DesignPreview&) const = default;
};

// What the designer reaches of the main dialog.
class DesignTarget {
  public:
    virtual ~DesignTarget() = default;
    // The preview uses these taps with the dialog's controls as they stand,
    // or, with null, the loaded filter again. The loaded filter, its labels
    // and the plot window stay as they are.
    virtual void SetDesignPreview(const DesignPreview* preview) = 0;
    // Turns the picture window's preview on when a picture is shown.
    virtual void ShowPreviewOnPicture() = 0;
    // Select Filter with `path` chosen in its Open dialog.
    virtual void SelectFilterFile(const std::string& path) = 0;
};

}  // namespace vellum
