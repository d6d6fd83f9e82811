// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>

// The font the dialog templates are laid out for ("MS Sans Serif", 8 points),
// or the nearest installed face of similar metrics.
QFont DialogFont(int points);

// Converts dialog units to pixels. One horizontal unit is a quarter of the
// font's average character width, one vertical unit an eighth of its height,
// so a template keeps its proportions with whatever face stands in.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseWidth, int baseHeight) : m_baseX(baseWidth), m_baseY(baseHeight) {}

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int width, int height) const;

  private:
    int m_baseX;
    int m_baseY;
};
