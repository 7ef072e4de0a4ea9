/*
 * Forwards analytics events and screen names to the host by function name through NativeHelper,
 * keeping no state and returning no result; the set-up call does nothing.
 */
#include "promo/GoogleAnalitycController.h"

#include "core/NativeHelper.h"

void GoogleAnalitycController::initGoogleAnalityc() {}

void GoogleAnalitycController::sendGoogleAnalyticEvent(const char* category, const char* action,
                                                       const char* label) {
    NativeHelper::callFuncStr("googleAnalyticEvent", category, action, label);
}

void GoogleAnalitycController::setGoogleAnalitycScreen(const char* name) {
    NativeHelper::callFuncStr("googleAnalyticScreen", name);
}
