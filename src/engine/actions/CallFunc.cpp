#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return makeAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    if (!function)
        return false;
    m_function = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const {
    return create(m_function);
}

void CallFunc::update(float) {
    if (m_target == nullptr)
        return;
    // A copy: the function may stop this action, and a clone may be the last owner of the original.
    const std::function<void()> function = m_function;
    function();
}

}  // namespace engine
