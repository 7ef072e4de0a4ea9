/*
 * Gives the listener base's virtual destructor its single out-of-line definition.
 */
#include "engine/events/EventListener.h"

namespace engine {

EventListener::~EventListener() = default;

}  // namespace engine
