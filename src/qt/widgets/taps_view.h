// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <vector>

// The designed taps as a stem plot: one stem a tap from the zero line, the
// centre tap marked.
class TapsView : public QWidget {
    Q_OBJECT

  public:
    explicit TapsView(QWidget* parent = nullptr);
    void SetTaps(std::vector<double> taps);
    const std::vector<double>& Taps() const { return m_taps; }

    QSize sizeHint() const override { return {640, 150}; }
    QSize minimumSizeHint() const override { return {240, 130}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<double> m_taps;
};
