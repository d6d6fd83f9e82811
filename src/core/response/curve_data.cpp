// SPDX-License-Identifier: MIT
#include "core/response/curve_data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFloor = 1e-12;         // keeps log10 away from 0
constexpr double kTurn = 6.28318530718;  // one turn, as the unwrapping adds it
constexpr double kJump = 5.0;            // a step larger than this is taken as a wrap

double Decibels(double v) {
    return 20.0 * std::log10(v + kFloor);
}

}  // namespace

CurveData::CurveData() = default;

CurveData::~CurveData() = default;

void CurveData::SetData(double* re, double* im, int count) {
    m_curve1.clear();
    m_curve2.clear();
    m_re = re;
    m_im = im;
    m_pointCount = std::max(count, 0);
    m_curve1.assign(m_pointCount, 0.0);
    m_curve2.assign(m_pointCount, 0.0);
}

void CurveData::SetParameters(int xUnitMode, double xScale, CurveKind kind1, CurveKind kind2,
                              int logarithmicX, int dB1, int dB2, int firstIndex, int lastIndex,
                              double yMin1, double yMax1, double yMin2, double yMax2) {
    m_parameters = CurveParameters{xUnitMode,  xScale,    kind1, kind2, logarithmicX, dB1,  dB2,
                                   firstIndex, lastIndex, yMin1, yMax1, yMin2,        yMax2};
}

const double* CurveData::GetCurve(int which) const {
    return which == 1 ? m_curve1.data() : m_curve2.data();
}

void CurveData::ComputeCurves() {
    ComputeCurve(m_curve1, m_parameters.kind1, m_parameters.dB1, m_min1, m_max1);
    ComputeCurve(m_curve2, m_parameters.kind2, m_parameters.dB2, m_min2, m_max2);
}

void CurveData::ComputeCurve(std::vector<double>& curve, CurveKind kind, int dB, double& minimum,
                             double& maximum) const {
    const int n = static_cast<int>(curve.size());
    double* c = curve.data();
    const double* re = m_re;
    const double* im = m_im;
    const bool haveData = re != nullptr && im != nullptr;
    // A point where either part is exactly 0 has no phase: it gets 0, or the
    // floor of the dB scale when the curve is shown in dB.
    const auto phaseAt = [&](int i) {
        if (re[i] != 0.0 && im[i] != 0.0) {
            return std::atan2(im[i], re[i]);
        }
        return dB != 0 ? kFloor : 0.0;
    };

    if (haveData) {
        switch (kind) {
            case CurveKind::kMagnitude:
                for (int i = 0; i < n; ++i) {
                    c[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
                }
                break;
            case CurveKind::kReal:
                std::copy(re, re + n, c);
                break;
            case CurveKind::kImaginary:
                std::copy(im, im + n, c);
                break;
            case CurveKind::kPhase:
            case CurveKind::kUnwrappedPhase:
                for (int i = 0; i < n; ++i) {
                    c[i] = phaseAt(i);
                }
                break;
            default:
                break;  // None and unknown kinds compute nothing
        }
    }

    if (haveData && kind == CurveKind::kUnwrappedPhase) {
        // The whole rest of the curve moves with each wrap, so later
        // differences see the values already shifted.
        for (int i = 1; i < n; ++i) {
            const double d = c[i - 1] - c[i];
            if (d > kJump) {
                for (int j = i; j < n; ++j) {
                    c[j] += kTurn;
                }
            }
            if (d < -kJump) {
                for (int j = i; j < n; ++j) {
                    c[j] -= kTurn;
                }
            }
        }
    }

    if (haveData && dB != 0) {
        switch (kind) {
            case CurveKind::kMagnitude:
                for (int i = 0; i < n; ++i) {
                    c[i] = Decibels(c[i]);
                }
                break;
            case CurveKind::kReal:
            case CurveKind::kImaginary:
            case CurveKind::kUnwrappedPhase:
                for (int i = 0; i < n; ++i) {
                    c[i] = Decibels(std::fabs(c[i]));
                }
                break;
            case CurveKind::kPhase:
                // The points without a phase keep their floor value.
                for (int i = 0; i < n; ++i) {
                    if (re[i] != 0.0 && im[i] != 0.0) {
                        c[i] = Decibels(std::fabs(c[i]));
                    }
                }
                break;
            default:
                break;
        }
    }

    // Both extremes start at the first point whatever the index range says;
    // the last index itself is left out. Indices outside the curve are
    // skipped, and a curve without points has extremes 0.
    if (n == 0) {
        minimum = 0.0;
        maximum = 0.0;
        return;
    }
    minimum = c[0];
    maximum = c[0];
    const int from = std::max(m_parameters.firstIndex, 0);
    const int to = std::min(m_parameters.lastIndex, n);
    for (int i = from; i < to; ++i) {
        if (c[i] > maximum) {
            maximum = c[i];
        }
        if (c[i] < minimum) {
            minimum = c[i];
        }
    }
}
