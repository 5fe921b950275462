#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "framework/VelaCommand.h"
#include "framework/VelaCommandAction.h"
#include "framework/VelaCommandReceiver.h"
#include "support/GLTestEnvironment.h"

namespace {

// The commands of a set as one line, "name<param><param> name2" ("<null>" for no set),
// so that a missing parameter and an empty one read differently.
std::string describe(const VelaCommandSet* set) {
    if (!set) return "<null>";
    std::string text;
    for (const VelaCommand* command : set->getCommands()) {
        // The line is still empty at the first command, so the space goes only between commands.
        if (!text.empty()) text += " ";
        text += command->getName();
        for (const std::string& param : command->getParams()) text += "<" + param + ">";
    }
    return text;
}

// A scene that runs commands by writing down what it was handed.
class RecordingScene : public engine::Scene, public VelaCommandReceiver {
public:
    // Kept as a bare pointer without a retain, so it is good for comparing addresses but does not
    // keep the set alive. A null set is recorded too.
    void onCallBackRunVelaCommand(engine::Ref* commandSet) override { received.push_back(commandSet); }
    void showLog(const std::string& text) override { logs.push_back(text); }

    std::vector<engine::Ref*> received;
    std::vector<std::string> logs;
};

// The scene belongs to the autorelease pool, so a test that drains the pool must retain it first.
RecordingScene* makeScene() { return engine::createInitialised<RecordingScene>(); }

}   // namespace

TEST(CommandText, ExtractWrapTakesTheFirstCloseAfterTheFirstOpen) {
    struct Case {
        const char* source;
        char open, close;
        bool found;
        const char *inner, *before, *after;
    };
    const Case cases[] = {
        {"", '(', ')', false, "", "", ""},
        {"abc", '(', ')', false, "", "", ""},
        {"abc(", '(', ')', false, "", "", ""},   // open is the last character
        {"a(bc", '(', ')', false, "", "", ""},
        {"a)b(c", '(', ')', false, "", "", ""},   // the only close comes before the open
        {"a(b)c", '(', ')', true, "b", "a", "c"},
        {"(x)", '(', ')', true, "x", "", ""},
        {"a()", '(', ')', true, "", "a", ""},
        {"a(b(c)d)e", '(', ')', true, "b(c", "a", "d)e"},   // no nesting
        {"x[1]][", '[', ']', true, "1", "x", "]["},
    };
    for (const Case& c : cases) {
        std::string inner = "untouched", before = "untouched", after = "untouched";
        EXPECT_EQ(extractWrap(inner, c.source, c.open, c.close, &before, &after), c.found) << c.source;
        EXPECT_EQ(inner, c.found ? c.inner : "untouched") << c.source;
        EXPECT_EQ(before, c.found ? c.before : "untouched") << c.source;
        EXPECT_EQ(after, c.found ? c.after : "untouched") << c.source;

        std::string innerOnly;
        EXPECT_EQ(extractWrap(innerOnly, c.source, c.open, c.close), c.found) << c.source;
        if (c.found) {
            EXPECT_EQ(innerOnly, c.inner) << c.source;
        }
    }
}

TEST(CommandText, ParsesTheGrammarAndCollectsErrorPiecesUntrimmed) {
    struct Case {
        const char* text;
        const char* commands;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"@pop()", "pop", {}},
        {"@changeTool(0);", "changeTool<0>", {}},
        {"  @ pop ( 1 ) ;  ", "pop<1>", {}},
        {"@pop( )", "pop<>", {}},   // white space only: one empty parameter
        {"@tool(1);@game_draw(2)", "tool<1> game_draw<2>", {}},
        {"@@@twice(1)", "@twice<1>", {}},                    // each "@" layer removes one
        {"@ChangeTool(Crayon)", "ChangeTool<Crayon>", {}},   // case kept
        {"@f( a , b )", "f<a><b>", {}},
        {"@f(a,,b)", "f<a><b>", {}},
        {"@f(a, ,b)", "f<a><><b>", {}},
        {"@f(a)b)", "f<a>", {}},        // the first ")" ends the parameters
        {"@f(g(1),2)", "f<g(1>", {}},   // no nesting
        {"@a(1) trailing text; b(2) more", "a<1> b<2>", {}},
        {"@;;a(1);;;b(2);;", "a<1> b<2>", {}},
        {"@ok(1); bare ;open(; shut)( ;end(2)", "ok<1> end<2>", {" bare ", "open(", " shut)( "}},
        {"@bare; open(", "<null>", {"bare", " open("}},
        {"pop()", "<null>", {}},   // not a command text at all
        {"plainMemberName", "<null>", {}},
        {"@", "<null>", {}},
        {"   @   ", "<null>", {}},
        {"@;;;", "<null>", {}},
        {"", "<null>", {}},
    };
    engine::Node* node = engine::Node::create();
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText(c.text, &errors, node);
        EXPECT_EQ(describe(set), c.commands) << c.text;
        EXPECT_EQ(errors, c.errors) << c.text;
        for (const VelaCommand* command : set ? set->getCommands() : std::vector<VelaCommand*>{}) {
            EXPECT_EQ(command->getNode(), node) << c.text;
        }

        EXPECT_EQ(describe(VelaCommandSet::createFromVelaCommandText(c.text, nullptr, node)), c.commands)
            << c.text << " without an error list";
    }
}

TEST(CommandText, ErrorPiecesAreAppendedAfterWhatTheListHeld) {
    std::vector<std::string> errors = {"earlier"};
    // Neither piece has parentheses, so both become errors, added in text order behind the entry
    // already there.
    VelaCommandSet::createFromVelaCommandText("@x;y", &errors, nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"earlier", "x", "y"}));
}

TEST(CommandText, SetRetainsItsCommandsAndCommandsDoNotRetainTheirNode) {
    engine::Node* node = engine::Node::create();
    engine::Node* other = engine::Node::create();
    node->retain();
    other->retain();
    // Drops the pool's references to both nodes, so the count read next holds no share that a
    // later drain would take away.
    engine::AutoreleasePool::shared().drain();
    const unsigned nodeReferences = node->retainCount();

    // One "@" is stripped and the second stays in the name. No parentheses are needed here,
    // although the same piece inside a command text would be an error.
    VelaCommand* command = VelaCommand::create("@@pop", node);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->getName(), "@pop");
    EXPECT_TRUE(command->getParams().empty());
    command->retain();
    VelaCommandSet* set = VelaCommandSet::create();
    set->retain();
    set->add(command);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(command->retainCount(), 2u);   // ours and the set's

    command->setNode(other);
    EXPECT_EQ(command->getNode(), other);
    command->setNode(node);
    // The command points at this node again, so if it retained its node the count would be one
    // above the figure taken before the command existed.
    EXPECT_EQ(node->retainCount(), nodeReferences);

    // The pool has been drained, so this is the set's last reference and the set is destroyed
    // here.
    set->release();
    EXPECT_EQ(command->retainCount(), 1u);   // the set let go of it when destroyed
    command->release();
    node->release();
    other->release();
}

TEST(CommandText, AddingANullCommandIsRefusedWithAWarning) {
    testsupport::LogCapture log;
    VelaCommandSet* set = VelaCommandSet::create();
    set->add(nullptr);
    // The null must not be stored, since code such as describe() dereferences each entry
    // unchecked.
    EXPECT_TRUE(set->getCommands().empty());
    EXPECT_TRUE(log.contains("null command")) << log.text();
}

TEST(CommandAction, ExecutingHandsTheSetToTheSceneAtItsStep) {
    RecordingScene* scene = makeScene();
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText("@pop()", nullptr, nullptr);
    VelaCommandAction* action = VelaCommandAction::create(scene, set);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getCommandSet(), set);

    engine::ActionManager actions;
    actions.addAction(action, scene, false);
    // Adding the action does not run it; the set is handed over only by the first update.
    EXPECT_TRUE(scene->received.empty());
    actions.update(0.1f);
    EXPECT_EQ(scene->received, (std::vector<engine::Ref*>{set}));
    actions.update(0.1f);
    EXPECT_EQ(scene->received.size(), 1u);   // instant: done after its one step
}

TEST(CommandAction, FromTextLogsEachErrorPieceAndRunsWhatParsed) {
    RecordingScene* scene = makeScene();
    engine::Node* node = engine::Node::create();
    // The text splits into "a(1)", " junk " and "b(". The last two are logged through the scene,
    // untrimmed, and do not stop the first from becoming a command.
    VelaCommandAction* action = VelaCommandAction::create(scene, "@a(1); junk ;b(", node);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(scene->logs, (std::vector<std::string>{" junk ", "b("}));
    EXPECT_EQ(describe(action->getCommandSet()), "a<1>");
    EXPECT_EQ(action->getCommandSet()->getCommands()[0]->getNode(), node);

    VelaCommandAction* empty = VelaCommandAction::create(scene, "memberName", node);
    ASSERT_NE(empty, nullptr);   // still an action: the scene reports the missing set when it runs
    EXPECT_EQ(empty->getCommandSet(), nullptr);
    empty->execute();
    EXPECT_EQ(scene->received, (std::vector<engine::Ref*>{nullptr}));
    // The second text has no leading "@", so it yields no error pieces and the count stays at the
    // two from the first action.
    EXPECT_EQ(scene->logs.size(), 2u);
}

TEST(CommandAction, CopiesShareTheSetAndReleaseItWhenDestroyed) {
    RecordingScene* scene = makeScene();
    scene->retain();
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText("@pop()", nullptr, nullptr);
    set->retain();
    VelaCommandAction* action = VelaCommandAction::create(scene, set);
    action->retain();
    action->setTag(42);
    engine::AutoreleasePool::shared().drain();
    const unsigned setAlone = 1, sceneAlone = 1;   // our own references
    // After the drain two owners remain: this test and the action.
    EXPECT_EQ(set->retainCount(), setAlone + 1);
    EXPECT_EQ(scene->retainCount(), sceneAlone);   // an action holds its scene only while it runs

    auto* copy = dynamic_cast<VelaCommandAction*>(action->clone());
    auto* copyOfCopy = dynamic_cast<VelaCommandAction*>(copy->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copyOfCopy, nullptr);
    EXPECT_EQ(copy->getCommandSet(), set);
    EXPECT_EQ(copyOfCopy->getCommandSet(), set);
    EXPECT_EQ(copyOfCopy->getTag(), 42);
    // The action, its copy and the copy's copy each retain the one shared set, so the count is 1 +
    // 3 = 4.
    EXPECT_EQ(set->retainCount(), setAlone + 3);
    EXPECT_EQ(scene->retainCount(), sceneAlone);

    // Run directly, without a manager, to show that the scene too is carried through two rounds of
    // copying.
    copyOfCopy->execute();
    EXPECT_EQ(scene->received, (std::vector<engine::Ref*>{set}));

    engine::AutoreleasePool::shared().drain();   // the two copies go
    action->release();
    // Each of the three actions has given back its reference, which leaves only the test's own.
    EXPECT_EQ(set->retainCount(), setAlone);
    EXPECT_EQ(scene->retainCount(), sceneAlone);
    set->release();
    scene->release();
}

TEST(CommandAction, ASequenceCopiedForATimelineStillReachesTheScene) {
    RecordingScene* scene = makeScene();
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText("@pop()", nullptr, nullptr);
    engine::Action* templateSequence =
        engine::Sequence::create({engine::DelayTime::create(0.1f), VelaCommandAction::create(scene, set)});

    engine::ActionManager actions;
    // Only the copy runs; the template itself is never added to the manager.
    actions.addAction(templateSequence->clone(), scene, false);
    // Three steps of 0.1 go well past the 0.1 delay, so the result does not hang on which update
    // ends it. The set must still arrive exactly once.
    for (int i = 0; i < 3; ++i) actions.update(0.1f);
    EXPECT_EQ(scene->received, (std::vector<engine::Ref*>{set}));
}

TEST(CommandAction, RefusesAMissingSceneOrOneThatCannotRunCommands) {
    testsupport::LogCapture log;
    engine::Scene* plain = engine::Scene::create();
    // The tag lets the log check below tell that the warning names this very scene.
    plain->setTag(7);
    VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText("@pop()", nullptr, nullptr);
    const unsigned setReferences = set->retainCount();

    // A plain Scene is not a VelaCommandReceiver, so no action is made. The overload that takes
    // text refuses it in the same way.
    EXPECT_EQ(VelaCommandAction::create(plain, set), nullptr);
    EXPECT_TRUE(log.contains("tag 7")) << log.text();
    EXPECT_EQ(VelaCommandAction::create(plain, "@pop()", nullptr), nullptr);
    EXPECT_EQ(VelaCommandAction::create(nullptr, set), nullptr);
    EXPECT_TRUE(log.contains("no scene")) << log.text();
    EXPECT_EQ(set->retainCount(), setReferences);   // nothing kept hold of the set
    EXPECT_EQ(plain->retainCount(), 1u);
}
