/*
 * Enters each object in its World's table for exactly its lifetime; the World must outlive it.
 */
#include "engine/object.hpp"

#include "engine/world.hpp"

namespace engine {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  id_ = world.Register(this);
}

Object::~Object() { world_->Unregister(id_); }

}  // namespace engine
