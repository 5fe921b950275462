#include "scenebase/AppContext.h"

#include "engine/runtime/Application.h"

AppContext* AppContext::shared() { return dynamic_cast<AppContext*>(engine::Application::sharedApplication()); }
