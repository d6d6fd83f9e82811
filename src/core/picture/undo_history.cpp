// SPDX-License-Identifier: MIT
#include "core/picture/undo_history.h"

#include "core/common/thread_pool.h"
#include "core/picture/snapshot_rows_simd.h"
#include "core/picture/text_exception.h"

#include <cassert>
#include <string>
#include <utility>

namespace vellum {

namespace {

// These texts go to the message sink; the history reports its failures this way and does not throw
// them.
constexpr char kNotInitialised[] = "Undo buffer is not intialized";
constexpr char kNothingToUndo[] = "Nothing to Undo";
constexpr char kNothingToRedo[] = "Nothing to Redo";
constexpr char kNoMemory[] = "Not enough memory for the undo history";
constexpr char kNotThirtyTwoBits[] = "Only pictures of 32 bits a pixel can be kept for undo";

// Snapshots at least this large are copied with stores that bypass the
// caches: they would not stay there anyway.
constexpr std::size_t kStreamingBytes = std::size_t{16} << 20;

// For example, 640 and 480 give "640 x 480".
std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// Bytes 0 and 2 are exchanged, the vector helper first, then this loop for the remaining pixels.
// When the helper does nothing (it returns 0 on a big-endian machine) the loop handles every
// pixel. A width of zero or less writes nothing.
void PackSnapshotRow(const std::uint8_t* bgra, int width, std::uint8_t* rgba, bool streaming) {
    const std::size_t done =
        width > 0 ? SwapRedBlueVector(bgra, static_cast<std::size_t>(width), rgba, streaming) : 0;
    bgra += 4 * done;
    rgba += 4 * done;
    for (int x = static_cast<int>(done); x < width; ++x, bgra += 4, rgba += 4) {
        rgba[0] = bgra[2];
        rgba[1] = bgra[1];
        rgba[2] = bgra[0];
        rgba[3] = bgra[3];
    }
}

// Exchanging bytes 0 and 2 is its own inverse, so this is the same operation as PackSnapshotRow
// with the buffer roles swapped.
void UnpackSnapshotRow(const std::uint8_t* rgba, int width, std::uint8_t* bgra, bool streaming) {
    const std::size_t done =
        width > 0 ? SwapRedBlueVector(rgba, static_cast<std::size_t>(width), bgra, streaming) : 0;
    bgra += 4 * done;
    rgba += 4 * done;
    for (int x = static_cast<int>(done); x < width; ++x, bgra += 4, rgba += 4) {
        bgra[0] = rgba[2];
        bgra[1] = rgba[1];
        bgra[2] = rgba[0];
        bgra[3] = rgba[3];
    }
}

UndoHistory::UndoHistory(MessageSink& messages) : m_messages(messages) {}

UndoHistory::~UndoHistory() {
    ReleaseSlots();
}

// Clear walks m_snapshots up to m_capacity, so it must run while the array still exists.
void UndoHistory::ReleaseSlots() {
    Clear();
    m_snapshots.reset();
}

// Every kept state is discarded. A count of 0 or -3 leaves capacity 0 and no array, after which
// Push only shows kNotInitialised.
void UndoHistory::SetCapacity(int count) {
    if (m_capacity > 0) {
        ReleaseSlots();
    }
    // A negative count leaves the history without capacity.
    m_capacity = count > 0 ? count : 0;
    m_snapshots = m_capacity > 0 ? std::make_unique<Snapshot[]>(m_capacity) : nullptr;
}

// Capacity and the slot array stay. The positions return to -1, meaning there is no state at all.
void UndoHistory::Clear() {
    m_uncopied = nullptr;
    for (int slot = 0; slot < m_capacity; ++slot) {
        m_snapshots[slot] = Snapshot{};
    }
    m_filled = false;
    m_last = -1;
    m_current = -1;
}

void UndoHistory::Push(const Bitmap& picture) {
    if (m_capacity < 1) {
        m_messages.ShowMessage(kNotInitialised);
        return;
    }
    if (picture.GetBitsPerPixel() != 32) {
        m_messages.ShowMessage(kNotThirtyTwoBits);
        return;
    }
    // The owner copies the newest state before it changes the picture.
    assert(m_uncopied == nullptr);
    // The previous newest state must be copied into slot m_last before the slots below move;
    // otherwise the copy would land in the slot of another state.
    KeepNewest();
    // A state this push drops (the first undone one, or the oldest of a full
    // history) leaves its block in the new slot, for the copy should it fit.
    if (m_current < m_last) {  // states were undone: they are dropped
        // For example, with m_last 4 and m_current 1, slots 3 and 4 are emptied, slot 2 keeps its
        // block for the coming copy, and m_last becomes 2.
        for (int slot = m_current + 2; slot <= m_last; ++slot) {
            m_snapshots[slot] = Snapshot{};
        }
        m_last = m_current + 1;
    } else if (m_last == m_capacity - 1) {  // full: the oldest state goes
        // For example, with capacity 3 and slots A, B, C, the slots become B, C, then A's block,
        // and m_last stays 2.
        Snapshot oldest = std::move(m_snapshots[0]);
        for (int slot = 0; slot < m_last; ++slot) {
            m_snapshots[slot] = std::move(m_snapshots[slot + 1]);
        }
        m_snapshots[m_last] = std::move(oldest);
    } else {
        ++m_last;
    }
    // After a push the position is always the newest state, which is still only noted in
    // m_uncopied.
    m_current = m_last;
    m_filled = true;
    m_uncopied = &picture;
}

void UndoHistory::KeepNewest() {
    if (m_uncopied == nullptr) {
        return;
    }
    const Bitmap& picture = *m_uncopied;
    m_uncopied = nullptr;
    // With SkipCopies no slot is ever filled, so Restore and CopyPrevious later find every slot
    // empty.
    if (m_skipCopies) {
        return;
    }
    Snapshot& snapshot = m_snapshots[m_last];
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    // This is computed in size_t so that large widths cannot overflow int: width 65535 gives
    // 262140 bytes a row.
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    // A dropped state's block of the same size is used again: a fresh block
    // of a large picture costs more to map than to fill.
    if (!snapshot.pixels || snapshot.width != width || snapshot.height != height) {
        snapshot.pixels = MakeLargeArray<std::uint8_t>(rowBytes * height);
    }
    snapshot.width = width;
    snapshot.height = height;
    // An empty array is treated as lack of memory. The state just pushed is withdrawn: m_last 2
    // becomes 1, the position follows it, and the history counts as filled only while a state
    // remains.
    if (!snapshot.pixels) {
        snapshot = Snapshot{};
        --m_last;
        m_current = m_last;
        m_filled = m_last >= 0;
        m_messages.ShowMessage(kNoMemory);
        return;
    }
    const std::uint8_t* const* rows = picture.GetRowTable();
    // For example, 2048 x 2048 pixels at 4 bytes is exactly 16 MiB, which reaches the threshold
    // and streams.
    const bool streaming = rowBytes * static_cast<std::size_t>(height) >= kStreamingBytes;
    std::uint8_t* const pixels = snapshot.pixels.get();
    // Bands of rows on every thread: one core cannot keep the memory busy.
    SplitWork(static_cast<std::size_t>(height), static_cast<std::size_t>(width), 1,
              [&](std::size_t first, std::size_t count) {
                  // Each band writes only its own rows of `pixels`, so concurrent bands never
                  // write the same bytes.
                  for (std::size_t y = first; y < first + count; ++y) {
                      PackSnapshotRow(rows[y], width, pixels + rowBytes * y, streaming);
                  }
              });
}

bool UndoHistory::Restore(int slot, Bitmap& picture) {
    const Snapshot& snapshot = m_snapshots[slot];
    // An empty slot is refused without a message, so Undo and Redo leave the position unchanged
    // and say nothing.
    if (!snapshot.pixels) {  // not copied (SkipCopies)
        return false;
    }
    if (picture.GetBitsPerPixel() != 32) {
        m_messages.ShowMessage(kNotThirtyTwoBits);
        return false;
    }
    // The position is not moved here; the callers undo their step when this returns false.
    if (snapshot.width != picture.GetWidth() || snapshot.height != picture.GetHeight()) {
        m_messages.ShowMessage("The kept state is " + SizeText(snapshot.width, snapshot.height) +
                               " pixels but the picture is " +
                               SizeText(picture.GetWidth(), picture.GetHeight()) +
                               "; nothing was restored");
        return false;
    }
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(snapshot.width);
    std::uint8_t* const* rows = picture.GetRowTable();
    const bool streaming = rowBytes * static_cast<std::size_t>(snapshot.height) >= kStreamingBytes;
    // As in KeepNewest, each band writes only its own rows of the picture.
    SplitWork(static_cast<std::size_t>(snapshot.height), static_cast<std::size_t>(snapshot.width),
              1, [&](std::size_t first, std::size_t count) {
                  for (std::size_t y = first; y < first + count; ++y) {
                      UnpackSnapshotRow(snapshot.pixels.get() + rowBytes * y, snapshot.width,
                                        rows[y], streaming);
                  }
              });
    return true;
}

bool UndoHistory::CopyPrevious(Bitmap& into) const {
    // Position 0 has no earlier state: with m_current 0 this returns false.
    if (!m_filled || m_current < 1) {
        return false;
    }
    const Snapshot& snapshot = m_snapshots[m_current - 1];
    if (!snapshot.pixels) {
        return false;
    }
    Bitmap copy;
    // Only a CTextException from Create is turned into false; `into` is assigned only at the end,
    // so a failure leaves it as it was.
    try {
        copy.Create(snapshot.width, snapshot.height, 32, false);
    } catch (const CTextException&) {
        return false;
    }
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(snapshot.width);
    for (int y = 0; y < snapshot.height; ++y) {
        UnpackSnapshotRow(snapshot.pixels.get() + rowBytes * y, snapshot.width,
                          copy.GetRowTable()[y]);
    }
    into = std::move(copy);
    return true;
}

// For example, after pushing A then B, m_current is 1; Undo copies B into slot 1, moves to 0 and
// restores A. A second Undo goes to -1, is put back to 0 and reports nothing to undo.
void UndoHistory::Undo(Bitmap& picture) {
    KeepNewest();  // Redo brings it back
    if (m_filled) {
        --m_current;
        if (m_current >= 0) {
            if (!Restore(m_current, picture)) {
                ++m_current;  // refused: the position stays with the picture
            }
            return;
        }
        m_current = 0;
    }
    m_messages.ShowMessage(kNothingToUndo);
}

// Redo does not call KeepNewest: while a state is still uncopied, m_current equals m_last, so the
// step below always overshoots and the message is shown.
void UndoHistory::Redo(Bitmap& picture) {
    if (m_filled) {
        ++m_current;
        if (m_current <= m_last) {
            if (!Restore(m_current, picture)) {
                --m_current;
            }
            return;
        }
        // The position goes back to the newest state after overshooting.
        m_current = m_last;
    }
    m_messages.ShowMessage(kNothingToRedo);
}

}  // namespace vellum
