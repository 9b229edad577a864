// Gnuplot: draws the simulator's plots by running the system's gnuplot on a script file, as a child
// process started without a shell (an argument vector, searched on PATH), in a given folder, with
// its messages kept in a log file beside the script. Called by the report writer.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// `text` as a gnuplot string literal: single-quoted, where nothing is interpreted but a doubled
// quote. Line breaks and other control characters, which a literal cannot hold, become spaces.
std::string GnuplotQuote(std::string_view text);

// Runs `gnuplot script` in `workDir` (the script's name relative to it), its output and messages
// written to `logFile` (also relative to it). False and *error when gnuplot is not installed, could
// not start, or failed (the error then carries the log's last lines).
bool RunGnuplot(const std::string& workDir, const std::string& script, const std::string& logFile,
                std::string* error);

}  // namespace sim
