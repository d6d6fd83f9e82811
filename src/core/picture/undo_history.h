// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/common/message_sink.h"
#include "core/picture/bitmap.h"

// Copies of the picture's pixels, one per state since the picture was loaded,
// at most `capacity` of them, with the position of the state shown.
// A snapshot holds width x height pixels, top row first, four bytes a pixel
// in the order red, green, blue, alpha, and records its dimensions so it is
// never restored into a picture of another size.
class UndoHistory {
  public:
    explicit UndoHistory(MessageSink& messages);
    virtual ~UndoHistory();

    void SetCapacity(int count);
    void Clear();
    void Push(const Bitmap& picture);
    void Undo(Bitmap& picture);
    void Redo(Bitmap& picture);

    int GetCapacity() const;
    int GetLast() const;
    int GetCurrent() const;
    bool IsFilled() const;
    // ... implementation-defined members below
};
