// SPDX-License-Identifier: MIT
#pragma once

#include "core/filter/filter_engine.h"

namespace vellum {

// The engine's selection and whether its planes are built.
class EngineProbe {
  public:
    explicit EngineProbe(const FilterEngine& engine) : m_engine(engine) {}

    bool ArePlanesValid() const { return m_engine.m_planesValid; }
    ColorMatrix GetMatrix() const { return m_engine.m_matrix; }
    bool IsChannelOn(int plane) const {
        return plane >= 0 && plane < 3 && m_engine.m_channelOn[plane];
    }

  private:
    const FilterEngine& m_engine;
};

inline EngineProbe Probe(const FilterEngine& engine) {
    return EngineProbe(engine);
}

}  // namespace vellum
