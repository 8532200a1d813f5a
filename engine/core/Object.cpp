/*
 * Gives each object a fresh life token and an id counted atomically from 1, and clears the token
 * on destruction so that handles read null.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int64_t> nextId{1};
}

Object::Object() : life_(std::make_shared<detail::LifeToken>()), id_(nextId++) {}

Object::~Object() { life_->alive = false; }

} // namespace engine
