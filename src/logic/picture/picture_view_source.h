// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/filter/preview.h"

namespace vellum {

class Bitmap;
class FilterEngine;

// What the picture window may show besides the picture: what the next Apply
// Filter would make of it, and the picture before its last change. Asked on
// the user-interface thread; the engine and the picture stay unchanged from
// the window's SourceChanged until its next SourceChanging.
class PictureViewSource {
  public:
    virtual ~PictureViewSource() = default;
    // The picture the window shows.
    virtual const Bitmap* GetShownPicture() const = 0;
    // The engine the next Apply Filter would use; null while there is none.
    virtual const FilterEngine* GetPreviewEngine() const = 0;
    // The settings the next Apply Filter would be given, from the controls
    // as they stand.
    virtual FilterSettings GetFilterSettings() const = 0;
    // The state before the current one in the undo history; false when there
    // is none.
    virtual bool CopyPreviousPicture(Bitmap& into) const = 0;
    // What the preview shows, for a label on the picture ("filter
    // lowpass.txt", "designer, Low-pass 31 taps").
    virtual std::string DescribePreview() const { return {}; }
};

}  // namespace vellum
