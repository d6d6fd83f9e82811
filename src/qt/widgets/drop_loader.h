// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

// What a file dropped on the main dialog is, judged by its first bytes.
enum class DroppedKind { Picture, Filter, Project };

// A text whose lines include a setting line (";CM=1", ";MO=0.000000", ...) is
// a project; any other text a filter; everything else a picture (whose reader
// then judges it).
DroppedKind ClassifyDroppedFile(std::string_view head);
DroppedKind ClassifyDroppedPath(const std::string& path);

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
