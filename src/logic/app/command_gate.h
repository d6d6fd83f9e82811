// SPDX-License-Identifier: MIT
#pragma once

// One command at a time. A long command (a filter pass, the median) lets the
// window system's events through to keep its progress on the screen, and a
// command reached from one of those events (a dropped file, a shortcut,
// another window) would run inside the first one and replace the engine or
// the coefficients it is working on. So while a command holds the gate,
// every other command is refused.
class CommandGate {
  public:
    bool IsBusy() const { return m_busy; }

    // Holds the gate while it lives if the gate was free; a command whose
    // Hold is not Held() must not run.
    class Hold {
      public:
        explicit Hold(CommandGate& gate) : m_gate(gate.m_busy ? nullptr : &gate) {
            if (m_gate) {
                m_gate->m_busy = true;
            }
        }
        ~Hold() {
            if (m_gate) {
                m_gate->m_busy = false;
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        bool Held() const { return m_gate != nullptr; }

      private:
        CommandGate* m_gate;
    };

  private:
    bool m_busy = false;
};
