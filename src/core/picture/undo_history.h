// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/common/large_block.h"
#include "core/common/message_sink.h"
#include "core/picture/bitmap.h"

namespace vellum {

// Copies of the picture's pixels, one per state since the picture was loaded,
// at most `capacity` of them, with the position of the state shown.
// A snapshot holds width x height pixels, top row first, four bytes a pixel
// in the order red, green, blue, alpha, and records its dimensions so it is
// never restored into a picture of another size.
//
// The newest state is the picture itself until the picture is about to
// change: Push only notes it, and KeepNewest, which the owner calls before
// it changes the picture, copies it. A picture loaded and saved, or the last
// change before a save, is then never copied at all.
class UndoHistory {
  public:
    explicit UndoHistory(MessageSink& messages);
    virtual ~UndoHistory();

    void SetCapacity(int count);
    void Clear();
    // Makes the picture, as it is now, the newest state. The picture must
    // outlive the history's use of it.
    void Push(const Bitmap& picture);
    // Copies the newest state out of the picture when it is not copied yet;
    // call it before anything changes the picture. Without the memory for
    // the copy it says so and that state is dropped.
    void KeepNewest();
    // For a run that will never undo or redo (a script without those
    // steps): the states are counted as ever, but no picture is copied, and
    // Undo, Redo and CopyPrevious find nothing to restore.
    void SkipCopies() { m_skipCopies = true; }
    void Undo(Bitmap& picture);
    void Redo(Bitmap& picture);

    // Copies the state before the current one into `into` (made a 32-bit
    // picture of its size); false, with `into` untouched, when there is none
    // or the memory cannot be had. The history does not change.
    bool CopyPrevious(Bitmap& into) const;

    int GetCapacity() const { return m_capacity; }
    int GetLast() const { return m_last; }
    int GetCurrent() const { return m_current; }
    bool IsFilled() const { return m_filled; }

  private:
    // One slot: empty, or one kept state of the picture.
    struct Snapshot {
        int width = 0;
        int height = 0;
        LargeArray<std::uint8_t> pixels;  // width x height x 4 bytes
    };

    // Copies the snapshot in `slot` into the picture when the dimensions
    // agree; otherwise says so and leaves the picture untouched.
    bool Restore(int slot, Bitmap& picture);
    void ReleaseSlots();

    MessageSink& m_messages;
    // The picture the newest state still is, until KeepNewest copies it.
    const Bitmap* m_uncopied = nullptr;
    bool m_skipCopies = false;
    bool m_filled = false;
    int m_capacity = 0;
    int m_last = -1;
    int m_current = -1;
    std::unique_ptr<Snapshot[]> m_snapshots;
};

// The snapshot layout, one row at a time: `width` pixels of blue, green, red,
// alpha become red, green, blue, alpha, and back. `streaming` stores past
// the caches, for pictures too large to stay in them.
void PackSnapshotRow(const std::uint8_t* bgra, int width, std::uint8_t* rgba,
                     bool streaming = false);
void UnpackSnapshotRow(const std::uint8_t* rgba, int width, std::uint8_t* bgra,
                       bool streaming = false);

}  // namespace vellum
