// SPDX-License-Identifier: MIT
#include "qt/widgets/fixed_point_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

namespace vellum {

namespace {

// The order matches the combo's items: index 0 to nearest, 1 floor, 2 toward zero; Params and
// SetParams both map through this table.
constexpr Rounding kRoundings[] = {Rounding::kNearest, Rounding::kFloor, Rounding::kZero};

}  // namespace

// The group's title checkbox is the enabled flag, and it starts unchecked.
FixedPointGroup::FixedPointGroup(QWidget* parent) : QGroupBox(tr("Fixed point"), parent) {
    setCheckable(true);
    setChecked(false);
    auto* form = new QFormLayout(this);
    m_bits = new QSpinBox(this);
    m_bits->setRange(kMinFixedBits, kMaxFixedBits);
    m_fraction = new QSpinBox(this);
    m_fraction->setRange(0, kMaxFixedFraction);
    m_rounding = new QComboBox(this);
    m_rounding->addItems({tr("To nearest"), tr("Floor"), tr("Toward zero")});
    m_keepSum = new QCheckBox(tr("Keep the sum"), this);
    form->addRow(tr("Bits"), m_bits);
    form->addRow(tr("Fraction bits"), m_fraction);
    form->addRow(tr("Rounding"), m_rounding);
    form->addRow(m_keepSum);
    // Filling before the connections, with SetParams blocking signals anyway, means construction
    // sends no Changed.
    SetParams(FixedPointParams{});

    // Each of the five signals goes to Changed, so a single user edit gives one Changed.
    connect(this, &QGroupBox::toggled, this, &FixedPointGroup::Changed);
    connect(m_bits, &QSpinBox::valueChanged, this, &FixedPointGroup::Changed);
    connect(m_fraction, &QSpinBox::valueChanged, this, &FixedPointGroup::Changed);
    connect(m_rounding, &QComboBox::currentIndexChanged, this, &FixedPointGroup::Changed);
    connect(m_keepSum, &QCheckBox::toggled, this, &FixedPointGroup::Changed);
}

FixedPointParams FixedPointGroup::Params() const {
    FixedPointParams params;
    params.enabled = isChecked();
    params.bits = m_bits->value();
    params.fraction = m_fraction->value();
    // An empty combo reports index -1; the max keeps the table from being read at -1.
    params.rounding = kRoundings[std::max(0, m_rounding->currentIndex())];
    params.keepSum = m_keepSum->isChecked();
    return params;
}

void FixedPointGroup::SetParams(const FixedPointParams& params) {
    // Each blocker silences one object until the function returns, since setChecked, setValue and
    // setCurrentIndex would otherwise signal Changed.
    const QSignalBlocker blockGroup(this);
    const QSignalBlocker blockBits(m_bits);
    const QSignalBlocker blockFraction(m_fraction);
    const QSignalBlocker blockRounding(m_rounding);
    const QSignalBlocker blockKeepSum(m_keepSum);
    setChecked(params.enabled);
    // setValue clamps to the spin box's range, so Params can differ from what was set.
    m_bits->setValue(params.bits);
    m_fraction->setValue(params.fraction);
    // A rounding not in the table leaves the combo as it was.
    for (int i = 0; i < 3; ++i) {
        if (kRoundings[i] == params.rounding) {
            m_rounding->setCurrentIndex(i);
        }
    }
    m_keepSum->setChecked(params.keepSum);
}

std::string FixedPointGroup::TextKeys() const {
    // Unchecked gives the empty string, so the design text then carries no fixed-point keys.
    if (!isChecked()) {
        return {};
    }
    const FixedPointParams params = Params();
    // Bits 10, fraction 8 and keep sum give ",bits=10,fraction=8,rounding=…,keepsum=yes"; the
    // leading comma lets the caller append it to its keys.
    return ",bits=" + std::to_string(params.bits) + ",fraction=" + std::to_string(params.fraction) +
           ",rounding=" + RoundingName(params.rounding) +
           ",keepsum=" + (params.keepSum ? "yes" : "no");
}

QWidget* FixedPointGroup::Control(const QString& name) const {
    if (name == "bits") {
        return m_bits;
    }
    if (name == "fraction") {
        return m_fraction;
    }
    if (name == "rounding") {
        return m_rounding;
    }
    // Any other name gives null.
    return name == "keepsum" ? m_keepSum : nullptr;
}

}  // namespace vellum
