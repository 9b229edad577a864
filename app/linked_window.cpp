/*
 * Runs the desktop game with RunInWindow as its window half.
 */
#include "app/desktop_runner.hpp"

namespace runner {

int RunDesktop(const DesktopOptions& options) { return RunDesktop(options, RunInWindow); }

}  // namespace runner
