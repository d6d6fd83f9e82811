// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace vellum {

// While it lives, the given top-level windows take no mouse, key or wheel
// input and cannot be closed by the user: what a modal dialog does to its
// owners. Other windows (the picture window, the Median Filter and Coring
// dialogs) stay usable.
class InputBlocker : public QObject {
  public:
    explicit InputBlocker(const std::vector<QWidget*>& windows);
    ~InputBlocker() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IsBlocked(QObject* watched) const;

    std::vector<QPointer<QWidget>> m_windows;
};

}  // namespace vellum
