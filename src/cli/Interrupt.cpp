#include "cli/Interrupt.h"

#include <atomic>

namespace vyl::cli {

namespace {

std::atomic<InterruptGuard::Handler> handler{nullptr};

extern "C" void onSignal(int) {
    if (const auto h = handler.load()) {
        h();
    }
}

}  // namespace

InterruptGuard::InterruptGuard(Handler onFirst) {
    handler.store(onFirst);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the next signal takes the default action and ends the program,
    // whatever the operation is waiting on.
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    handler.store(nullptr);
}

}  // namespace vyl::cli
