// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <string>

// Accepts files dropped on a window and hands each local path on. While
// `canLoad` says no (a command is running) a drag is refused, so the cursor
// shows that the file cannot be dropped, and a drop is ignored.
class DropLoader : public QObject {
  public:
    DropLoader(QWidget& target, std::function<void(const std::string&)> load,
               std::function<bool()> canLoad);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(const std::string&)> m_load;
    std::function<bool()> m_canLoad;
};
