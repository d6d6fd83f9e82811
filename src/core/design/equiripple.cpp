// SPDX-License-Identifier: MIT
#include "core/design/equiripple.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/common/c_format.h"

namespace vellum {

namespace {

constexpr double kPi = std::numbers::pi;
// A design of at least this many taps that fails from the even start tries
// again from the extremals of a shorter design.
constexpr int kShortestRestart = 7;
// Taps whose error on the grid passes the ripple by more than half again are
// not the design found: rounding in the long sums of a steep design ate it.
constexpr double kTrustedRipples = 1.5;
// Unless that error is still this small beside the largest gain: far below
// anything a picture's samples can show, so the taps serve, with the error
// they really have given as their deviation.
constexpr double kNegligibleMiss = 1e-6;

// The dense grid on which the weighted error is made equiripple.
struct Grid {
    std::vector<double> frequency;
    std::vector<double> x;  // cos(2 pi f)
    std::vector<double> desired;
    std::vector<double> weight;
    std::vector<int> band;
};

// Each band is sampled from its lower edge in steps of `step`; the last
// sample that does not pass the upper edge is moved onto it, so both edges
// are grid points.
Grid MakeGrid(const std::vector<EquirippleBand>& bands, double step) {
    Grid grid;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        double f = bands[b].low;
        do {
            grid.frequency.push_back(f);
            grid.band.push_back(static_cast<int>(b));
            f += step;
        } while (f <= bands[b].high);
        grid.frequency.back() = bands[b].high;
    }
    for (std::size_t i = 0; i < grid.frequency.size(); ++i) {
        const EquirippleBand& band = bands[static_cast<std::size_t>(grid.band[i])];
        grid.x.push_back(std::cos(2.0 * kPi * grid.frequency[i]));
        grid.desired.push_back(band.gain);
        grid.weight.push_back(band.weight);
    }
    return grid;
}

// Barycentric weights 1 / prod (x_k - x_j) over the first `count` points,
// scaled by a common factor (which cancels wherever they are used) so that
// long products neither overflow nor underflow.
std::vector<double> BarycentricWeights(const std::vector<double>& x, std::size_t count) {
    std::vector<double> logs(count);
    std::vector<double> signs(count);
    for (std::size_t k = 0; k < count; ++k) {
        double logSum = 0.0;
        double sign = 1.0;
        for (std::size_t j = 0; j < count; ++j) {
            if (j == k) {
                continue;
            }
            const double difference = x[k] - x[j];
            logSum -= std::log(std::fabs(difference));
            sign = difference < 0.0 ? -sign : sign;
        }
        logs[k] = logSum;
        signs[k] = sign;
    }
    const double largest = *std::max_element(logs.begin(), logs.end());
    std::vector<double> weights(count);
    for (std::size_t k = 0; k < count; ++k) {
        weights[k] = signs[k] * std::exp(logs[k] - largest);
    }
    return weights;
}

// The response through the points (x_k, value_k) at x, by the barycentric
// form of the Lagrange interpolation.
class Interpolant {
  public:
    Interpolant(std::vector<double> x, std::vector<double> values)
        : m_x(std::move(x)),
          m_values(std::move(values)),
          m_weights(BarycentricWeights(m_x, m_x.size())) {}

    double operator()(double x) const {
        double numerator = 0.0;
        double denominator = 0.0;
        for (std::size_t k = 0; k < m_x.size(); ++k) {
            const double difference = x - m_x[k];
            if (difference == 0.0) {
                return m_values[k];
            }
            const double term = m_weights[k] / difference;
            numerator += term * m_values[k];
            denominator += term;
        }
        return numerator / denominator;
    }

  private:
    std::vector<double> m_x;
    std::vector<double> m_values;
    std::vector<double> m_weights;
};

// Local extrema of the error at least as large as the present ripple, and
// the present extremals, with signs alternating, cut down to `wanted` points by dropping the
// smallest while keeping the alternation.
std::vector<std::size_t> FindExtremals(const Grid& grid, const std::vector<double>& error,
                                       double threshold, const std::vector<std::size_t>& previous,
                                       std::size_t wanted) {
    std::vector<std::size_t> found;
    const std::size_t size = error.size();
    std::vector<bool> wasExtremal(size, false);
    for (std::size_t index : previous) {
        wasExtremal[index] = true;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const double e = error[i];
        const bool hasPrevious = i > 0 && grid.band[i - 1] == grid.band[i];
        const bool hasNext = i + 1 < size && grid.band[i + 1] == grid.band[i];
        bool peak = false;
        if (e > 0.0) {
            peak = (!hasPrevious || e >= error[i - 1]) && (!hasNext || e > error[i + 1]);
        } else if (e < 0.0) {
            peak = (!hasPrevious || e <= error[i - 1]) && (!hasNext || e < error[i + 1]);
        }
        // The present extremals stay candidates: they alternate by
        // construction, so the alternation survives rounding in the error.
        if (!wasExtremal[i] && (!peak || std::fabs(e) < threshold)) {
            continue;
        }
        // Of neighbours with the same sign only the larger can alternate.
        if (!found.empty() && (error[found.back()] > 0.0) == (e > 0.0)) {
            if (std::fabs(e) > std::fabs(error[found.back()])) {
                found.back() = i;
            }
        } else {
            found.push_back(i);
        }
    }
    auto magnitude = [&error, &found](std::size_t at) { return std::fabs(error[found[at]]); };
    while (found.size() > wanted) {
        std::size_t smallest = 0;
        for (std::size_t at = 1; at < found.size(); ++at) {
            if (magnitude(at) < magnitude(smallest)) {
                smallest = at;
            }
        }
        const bool atEnd = smallest == 0 || smallest + 1 == found.size();
        if (atEnd) {
            found.erase(found.begin() + static_cast<std::ptrdiff_t>(smallest));
        } else if (found.size() - wanted == 1) {
            // Dropping an inner point would join two of one sign: drop an end.
            const std::size_t end =
                magnitude(0) < magnitude(found.size() - 1) ? 0 : found.size() - 1;
            found.erase(found.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            // Drop it and the smaller of the two neighbours it separated.
            found.erase(found.begin() + static_cast<std::ptrdiff_t>(smallest));
            const std::size_t neighbour =
                magnitude(smallest - 1) < magnitude(smallest) ? smallest - 1 : smallest;
            found.erase(found.begin() + static_cast<std::ptrdiff_t>(neighbour));
        }
    }
    return found;
}

// The taps of the symmetric filter whose amplitude is `amplitude`, a cosine
// polynomial of degree L: sampled at the N = 2L + 1 frequencies j / N, where
// the inverse transform gives it exactly.
std::vector<double> TapsFromAmplitude(int taps, const Interpolant& amplitude) {
    const int half = taps / 2;
    std::vector<double> samples(static_cast<std::size_t>(half) + 1);
    for (int j = 0; j <= half; ++j) {
        samples[static_cast<std::size_t>(j)] =
            amplitude(std::cos(2.0 * kPi * static_cast<double>(j) / taps));
    }
    std::vector<double> result(static_cast<std::size_t>(taps));
    for (int k = 0; k <= half; ++k) {
        double sum = samples[0];
        for (int j = 1; j <= half; ++j) {
            sum += 2.0 * samples[static_cast<std::size_t>(j)] *
                   std::cos(2.0 * kPi * static_cast<double>((j * k) % taps) / taps);
        }
        const double tap = sum / taps;
        result[static_cast<std::size_t>(half + k)] = tap;
        result[static_cast<std::size_t>(half - k)] = tap;
    }
    return result;
}

// Grid points spread evenly over the whole grid, the usual start.
std::vector<std::size_t> EvenStart(std::size_t size, std::size_t wanted) {
    const std::size_t terms = wanted - 1;
    std::vector<std::size_t> extremals(wanted);
    for (std::size_t k = 0; k < terms; ++k) {
        extremals[k] = static_cast<std::size_t>(static_cast<double>(k) * (size - 1) / terms);
    }
    extremals[terms] = size - 1;
    return extremals;
}

// The extremals of a shorter design stretched to `wanted` points: each band
// keeps its share of them and their spacing, which crowds them towards the
// band edges as the best design does.
std::vector<std::size_t> ScaledStart(const Grid& grid, const std::vector<EquirippleBand>& bands,
                                     const std::vector<double>& shorter, std::size_t wanted) {
    const std::size_t count = bands.size();
    std::vector<std::vector<double>> inBand(count);
    for (double f : shorter) {
        for (std::size_t b = 0; b < count; ++b) {
            if (f >= bands[b].low && f <= bands[b].high) {
                inBand[b].push_back(f);
                break;
            }
        }
    }
    // Points per band in proportion, the remainders going to the largest
    // fractions.
    std::vector<std::size_t> share(count);
    std::vector<std::pair<double, std::size_t>> fractions;
    std::size_t given = 0;
    for (std::size_t b = 0; b < count; ++b) {
        const double exact = static_cast<double>(inBand[b].size()) * static_cast<double>(wanted) /
                             static_cast<double>(shorter.size());
        share[b] = static_cast<std::size_t>(exact);
        given += share[b];
        fractions.emplace_back(-(exact - static_cast<double>(share[b])), b);
    }
    std::sort(fractions.begin(), fractions.end());
    for (std::size_t i = 0; given < wanted; i = (i + 1) % count, ++given) {
        ++share[fractions[i].second];
    }

    std::vector<std::size_t> bandStart(count + 1, grid.frequency.size());
    for (std::size_t i = grid.frequency.size(); i-- > 0;) {
        bandStart[static_cast<std::size_t>(grid.band[i])] = i;
    }
    std::vector<std::size_t> extremals;
    for (std::size_t b = 0; b < count; ++b) {
        std::vector<double> along = inBand[b];
        if (along.size() < 2) {
            along = {bands[b].low, bands[b].high};
        }
        const std::size_t first = bandStart[b];
        const std::size_t last = bandStart[b + 1] - 1;
        const double step =
            grid.frequency.size() > first + 1 && last > first
                ? (grid.frequency[last] - grid.frequency[first]) / static_cast<double>(last - first)
                : 1.0;
        for (std::size_t n = 0; n < share[b]; ++n) {
            const double t = share[b] == 1
                                 ? 0.5 * static_cast<double>(along.size() - 1)
                                 : static_cast<double>(n) * static_cast<double>(along.size() - 1) /
                                       static_cast<double>(share[b] - 1);
            const std::size_t below = std::min(static_cast<std::size_t>(t), along.size() - 2);
            const double f =
                along[below] + (t - static_cast<double>(below)) * (along[below + 1] - along[below]);
            const double offset = std::round((f - grid.frequency[first]) / step);
            extremals.push_back(
                first + std::min(static_cast<std::size_t>(std::max(offset, 0.0)), last - first));
        }
    }
    // Distinct and rising, within the grid.
    const std::size_t size = grid.frequency.size();
    for (std::size_t k = 1; k < wanted; ++k) {
        extremals[k] = std::max(extremals[k], extremals[k - 1] + 1);
    }
    for (std::size_t k = wanted; k-- > 0;) {
        const std::size_t highest = k + 1 < wanted ? extremals[k + 1] - 1 : size - 1;
        extremals[k] = std::min(extremals[k], highest);
    }
    return extremals;
}

enum class Exchanged { kConverged, kFailed, kInaccurate, kCancelled };

// The largest weighted error of the filter with these taps over the grid,
// its amplitude summed by Clenshaw's recurrence in cos(2 pi f).
double LargestWeightedError(const std::vector<double>& taps, const Grid& grid) {
    const std::size_t half = taps.size() / 2;
    double largest = 0.0;
    for (std::size_t i = 0; i < grid.x.size(); ++i) {
        const double x = grid.x[i];
        double next = 0.0;
        double after = 0.0;
        for (std::size_t k = half; k >= 1; --k) {
            const double current = 2.0 * taps[half + k] + 2.0 * x * next - after;
            after = next;
            next = current;
        }
        const double amplitude = taps[half] + x * next - after;
        largest = std::max(largest, std::fabs(grid.weight[i] * (grid.desired[i] - amplitude)));
    }
    return largest;
}

// The Remez exchange from the `extremals` given, checking `cancel` once per
// iteration.
Exchanged Exchange(int taps, const Grid& grid, std::vector<std::size_t> extremals,
                   double largestGain, const std::atomic<bool>* cancel, EquirippleResult& result,
                   std::string& why) {
    const std::size_t wanted = extremals.size();
    const std::size_t terms = wanted - 1;
    const std::size_t size = grid.frequency.size();
    std::vector<double> error(size);
    for (int iteration = 1; iteration <= kEquirippleMaxIterations; ++iteration) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            why = "The design was cancelled.";
            return Exchanged::kCancelled;
        }
        std::vector<double> x(wanted);
        for (std::size_t k = 0; k < wanted; ++k) {
            x[k] = grid.x[extremals[k]];
        }
        // The ripple that the weighted error takes, with alternating signs,
        // at every extremal point.
        const std::vector<double> b = BarycentricWeights(x, wanted);
        double numerator = 0.0;
        double denominator = 0.0;
        for (std::size_t k = 0; k < wanted; ++k) {
            const double sign = k % 2 == 0 ? 1.0 : -1.0;
            numerator += b[k] * grid.desired[extremals[k]];
            denominator += sign * b[k] / grid.weight[extremals[k]];
        }
        const double delta = numerator / denominator;
        if (!std::isfinite(delta)) {
            why =
                "The equiripple design broke down (two extremal frequencies met); try other "
                "bands or fewer taps.";
            return Exchanged::kFailed;
        }
        // The amplitude through the first `terms` points, where it must
        // leave exactly that ripple.
        std::vector<double> values(terms);
        for (std::size_t k = 0; k < terms; ++k) {
            const double sign = k % 2 == 0 ? 1.0 : -1.0;
            values[k] = grid.desired[extremals[k]] - sign * delta / grid.weight[extremals[k]];
        }
        const Interpolant amplitude(std::vector<double>(x.begin(), x.begin() + terms), values);

        double largestError = 0.0;
        for (std::size_t i = 0; i < size; ++i) {
            error[i] = grid.weight[i] * (grid.desired[i] - amplitude(grid.x[i]));
            largestError = std::max(largestError, std::fabs(error[i]));
        }
        const double ripple = std::fabs(delta);
        // The best ripple lies between |delta| and the largest error; when
        // the two meet, this is it.
        const double noise = 1e-13 * std::max(largestGain, 1.0);
        const bool converged = largestError - ripple <= 1e-12 * largestError + noise;
        std::vector<std::size_t> next;
        if (!converged) {
            next = FindExtremals(grid, error, ripple * (1.0 - 1e-9), extremals, wanted);
        }
        if (converged || next == extremals) {
            std::vector<double> made = TapsFromAmplitude(taps, amplitude);
            const double missed = LargestWeightedError(made, grid);
            const bool spoilt = missed > kTrustedRipples * ripple + noise;
            if (spoilt && missed > kNegligibleMiss * std::max(largestGain, 1.0)) {
                why =
                    "The equiripple design converged, but double precision cannot hold its taps: "
                    "they miss the bands by up to " +
                    FormatNumber("%.3g", missed) + " where the ripple is " +
                    FormatNumber("%.3g", ripple) +
                    ". Try fewer taps, or transition bands neither so narrow nor so wide.";
                return Exchanged::kInaccurate;
            }
            result.taps = std::move(made);
            result.deviation = spoilt ? missed : ripple;
            result.iterations = iteration;
            result.extremals.clear();
            for (std::size_t index : extremals) {
                result.extremals.push_back(grid.frequency[index]);
            }
            return Exchanged::kConverged;
        }
        if (next.size() < wanted) {
            why = "The equiripple design lost its alternation after " + std::to_string(iteration) +
                  " iterations and did not converge; try other bands, weights or taps.";
            return Exchanged::kFailed;
        }
        extremals = std::move(next);
    }
    why = "The equiripple design did not converge in " + std::to_string(kEquirippleMaxIterations) +
          " iterations; try wider transition bands, other weights or fewer taps.";
    return Exchanged::kFailed;
}

Exchanged Design(int taps, const std::vector<EquirippleBand>& bands,
                 const std::atomic<bool>* cancel, EquirippleResult& result, std::string& why) {
    const std::size_t terms = static_cast<std::size_t>(taps / 2) + 1;  // cosine terms
    const std::size_t wanted = terms + 1;                              // alternation points
    const Grid grid = MakeGrid(bands, 0.5 / (kEquirippleGridDensity * static_cast<double>(terms)));
    const std::size_t size = grid.frequency.size();
    if (size < wanted) {
        why = "The bands are too narrow for " + std::to_string(taps) +
              " taps: widen them or use fewer taps.";
        return Exchanged::kFailed;
    }
    double largestGain = 0.0;
    for (const EquirippleBand& band : bands) {
        largestGain = std::max(largestGain, std::fabs(band.gain) * band.weight);
    }
    const Exchanged even =
        Exchange(taps, grid, EvenStart(size, wanted), largestGain, cancel, result, why);
    // Rounding that spoils the taps spoils them from any start.
    if (even != Exchanged::kFailed || taps < kShortestRestart) {
        return even;
    }
    // A long filter with narrow transition bands can start so far from its
    // best that the first ripple is lost in rounding, and the exchange goes
    // astray. Start again from the extremals of a shorter design, which lie
    // close to where this one's will be: one of half the taps, then one of
    // three quarters (neither is always the better start).
    for (const int shorterTaps : {taps / 2, taps * 3 / 4}) {
        EquirippleResult shorter;
        std::string shorterWhy;
        const Exchanged made = Design(shorterTaps | 1, bands, cancel, shorter, shorterWhy);
        if (made == Exchanged::kCancelled) {
            why = shorterWhy;
            return made;
        }
        // A shorter design too steep for double precision means a longer
        // one is as well; the even start's message says why this one failed.
        if (made == Exchanged::kInaccurate) {
            break;
        }
        if (made == Exchanged::kConverged) {
            std::string scaledWhy;
            const Exchanged scaled =
                Exchange(taps, grid, ScaledStart(grid, bands, shorter.extremals, wanted),
                         largestGain, cancel, result, scaledWhy);
            if (scaled != Exchanged::kFailed) {
                why = scaledWhy;
                return scaled;
            }
        }
    }
    return Exchanged::kFailed;
}

}  // namespace

bool DesignEquiripple(int taps, const std::vector<EquirippleBand>& bands, EquirippleResult& result,
                      std::string& why, const std::atomic<bool>* cancel) {
    return Design(taps, bands, cancel, result, why) == Exchanged::kConverged;
}

}  // namespace vellum
