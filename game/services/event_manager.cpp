#include "game/services/event_manager.hpp"

#include <string>

#include "engine/log.hpp"

void EventManager::CompleteLevel(int value) {
  engine::Log::Info("EventManager: complete_level_" + std::to_string(value));
}
