// One run of the desktop runner with its standard output and standard error captured, for the
// tests that read what a player would see on the terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/desktop_runner.hpp"

namespace testing_run {

struct Run {
  int code;
  std::string out, err;
};

inline Run Play(const runner::DesktopOptions& options) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = runner::RunDesktop(options);
  Run run{code, "", ""};
  run.err = ::testing::internal::GetCapturedStderr();
  run.out = ::testing::internal::GetCapturedStdout();
  return run;
}

}  // namespace testing_run
