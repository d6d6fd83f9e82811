// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <string>

// Accepts files dropped on a window and hands each local path on.
class DropLoader : public QObject {
  public:
    DropLoader(QWidget& target, std::function<void(const std::string&)> load);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(const std::string&)> m_load;
};
