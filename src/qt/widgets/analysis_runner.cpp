// SPDX-License-Identifier: MIT
#include "qt/widgets/analysis_runner.h"

#include <QMetaObject>

namespace vellum {

AnalysisRunner::AnalysisRunner(QObject& receiver)
    : m_worker([&receiver](LatestRequestWorker::Finish finish) {
          // Dropped by Qt when the receiver is gone by then.
          QMetaObject::invokeMethod(&receiver, std::move(finish), Qt::QueuedConnection);
      }) {}

}  // namespace vellum
