// SPDX-License-Identifier: MIT
#pragma once

namespace vellum {

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files that saves
// have open before the program ends, and let a save that writes into the
// file itself finish first, so an interrupt leaves neither a stray
// temporary file nor a cut file. The program then ends by the signal itself
// (the shell reports 128 + the signal, and a shell loop that ran it stops
// too). A second signal ends it at once. A signal that is ignored, or that
// has a handler already, is left as it is. Once per program, before threads
// start.
void CleanUpTemporaryFilesOnInterrupt();

// A short stretch of work an interrupt must wait for: those signals are
// held back in this thread while it lasts, and a handler running in another
// thread waits until it ends. Entered after an interrupt, it never returns:
// the program is ending.
class UninterruptedStretch {
  public:
    UninterruptedStretch();
    ~UninterruptedStretch();
    UninterruptedStretch(const UninterruptedStretch&) = delete;
    UninterruptedStretch& operator=(const UninterruptedStretch&) = delete;

  private:
    unsigned long m_held[16];  // the thread's signal mask before, as a sigset_t
};

// A temporary file the handler removes: `path` is registered (and must stay
// valid) until ForgetTemporaryFile. Both only within an UninterruptedStretch,
// so the handler never reads a path that is being freed. -1 when every slot
// is taken (the file is then not removed on an interrupt).
int RegisterTemporaryFile(const char* path);
void ForgetTemporaryFile(int slot);

}  // namespace vellum
