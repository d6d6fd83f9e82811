// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "core/common/message_sink.h"

// Keeps every message instead of showing it.
class RecordingMessages : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};
