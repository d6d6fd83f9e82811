// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <string>

#include "core/design/fixed_point.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace vellum {

// The designer's "Fixed point" group: checked, it makes the design's taps
// integers of the given bits and fraction bits. Any change is one Changed().
class FixedPointGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit FixedPointGroup(QWidget* parent = nullptr);

    FixedPointParams Params() const;
    // Sets the controls without a Changed().
    void SetParams(const FixedPointParams& params);
    // The design text's keys for the controls (",bits=10,fraction=8,..."),
    // or nothing when the group is unchecked.
    std::string TextKeys() const;
    // "bits", "fraction", "rounding", "keepsum", for tests.
    QWidget* Control(const QString& name) const;

  signals:
    void Changed();

  private:
    QSpinBox* m_bits = nullptr;
    QSpinBox* m_fraction = nullptr;
    QComboBox* m_rounding = nullptr;
    QCheckBox* m_keepSum = nullptr;
};

}  // namespace vellum
