// The `levels` command of the ringside tool: a designer's view of the level curve. For each level
// index it prints the bot's health and power, the needle speed and the victory reward, exactly as
// the level builder computes them with the current remote parameters — optionally with the
// overrides of a JSON file ({"score_inc1": "150", ...}) — so a parameter change can be checked
// before it ships. It runs on a headless World with an in-memory store, so the player's own
// preferences are never read or written.
#pragma once

#include <string>

// Prints levels `from` to `to` (level indexes, both included); `remoteConfigFile` is empty or the
// path of a JSON object of parameter overrides. Answers the process exit code: 0, or 1 after an
// error line for a bad range, an unreadable or malformed overrides file or an unreadable table.
int RunLevelsCommand(int from, int to, const std::string& remoteConfigFile);
