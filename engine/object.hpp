// Object: the base of everything the World owns and a weak handle can point at (game objects and
// components). It carries the name used in log lines and a slot in the World's object table,
// whose generation makes a stale Ref read as empty instead of pointing at a reused slot.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class World;

struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 never names a live object
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The display name; a component answers its game object's name.
  virtual std::string name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // The World this object lives in.
  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  // Unique per World for the lifetime of the object (the slot and generation packed together).
  uint64_t GetInstanceID() const { return (uint64_t(id_.generation) << 32) | id_.slot; }

 protected:
  // Joins `world`'s object table (components join their game object's World).
  explicit Object(World& world, std::string name = {});

 private:
  World* world_;
  ObjectId id_;
  std::string name_;
};

}  // namespace engine
