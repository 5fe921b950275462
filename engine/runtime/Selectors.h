// Selectors: member functions of engine objects named as call-back targets.
//
// A call-back is a target object and one of its member functions, so that
// it can be found again to be removed (unschedule, remove an observer).
// Convert a derived class's member function with the macros:
//   node->schedule(schedule_selector(GameScene::tick), 0.5f);
#pragma once

namespace engine {

class Ref;
class Node;

using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);

}   // namespace engine

#define schedule_selector(method) static_cast<::engine::SEL_SCHEDULE>(&method)
#define callfunc_selector(method) static_cast<::engine::SEL_CallFunc>(&method)
#define callfuncN_selector(method) static_cast<::engine::SEL_CallFuncN>(&method)
#define callfuncO_selector(method) static_cast<::engine::SEL_CallFuncO>(&method)
#define menu_selector(method) static_cast<::engine::SEL_MenuHandler>(&method)
