// VelaCommand, VelaCommandSet and extractWrap: the small command scripts a
// layout author types into a node's member-variable name or a callback
// keyframe's name, and code builds at run time ("@changeTool(0);", "@pop()").
//
// A command text is "@" followed by one or more pieces separated by ";". A
// piece is a name, "(", parameters separated by ",", and ")". White space
// around the whole text, the name and each parameter does not count; a name
// may carry its own leading "@" (one is removed); empty parameters and empty
// pieces are dropped, a parameter of white space only stays as an empty one.
// There is no nesting or quoting: a piece ends its parameters at its first
// ")" and whatever follows it is ignored. A piece without "(" or without a
// later ")" is an error piece. What a name means is the business of the scene
// that runs the command.
//
// Ownership: commands and sets are engine objects; the factories answer them
// autoreleased. A set retains its commands. A command does not retain its
// node (the node keeps its commands as user objects, so retaining back
// would make a cycle). Commands are not changed after parsing except through
// setNode.
//
// Failures: a text that is not a command text answers null and reports
// nothing; the pieces that are not commands go, untouched, to the caller's
// error list.
//
// Threading: engine thread only.
//
//   std::vector<std::string> errors;
//   VelaCommandSet* set = VelaCommandSet::createFromVelaCommandText("@tool(3); game_draw(1, a)", &errors, node);
//   for (VelaCommand* command : set->getCommands()) use(command->getName(), command->getParams());
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}

// Finds the text between the first `open` character of `source` and the
// first `close` character after it. False when either is missing (or `open`
// is the last character); the outputs are written only on true. `before` and
// `after`, when given, receive the text before `open` and after `close`.
bool extractWrap(std::string& inner, const std::string& source, char open, char close, std::string* before = nullptr,
                 std::string* after = nullptr);

class VelaCommand : public engine::Ref {
public:
    // One piece, "name(params)"; null (nothing logged) when it is not one.
    static VelaCommand* createFromCommandText(const std::string& piece, engine::Node* node);
    static VelaCommand* create(const std::string& name, const std::vector<std::string>& params, engine::Node* node);
    static VelaCommand* create(const std::string& name, engine::Node* node);

    // Keeps the name without one leading "@", the parameters as given, the node unretained.
    bool init(const std::string& name, const std::vector<std::string>& params, engine::Node* node);
    bool init(const std::string& name, engine::Node* node);

    const std::string& getName() const { return m_strName; }
    const std::vector<std::string>& getParams() const { return m_vecParams; }
    engine::Node* getNode() const { return m_pNode; }
    // Replaces the node; no retain or release.
    void setNode(engine::Node* node) { m_pNode = node; }

private:
    std::string m_strName;                  // as written, case kept, one leading "@" removed; empty at first
    std::vector<std::string> m_vecParams;   // trimmed, in order; may be empty
    engine::Node* m_pNode = nullptr;        // not retained; may be null
};

class VelaCommandSet : public engine::Ref {
public:
    // An empty set.
    static VelaCommandSet* create();
    // Every command of `text`, all acting on `node`; null when the text does
    // not start with "@" or holds no command. Pieces that are not commands are
    // appended to `errors` when it is given.
    static VelaCommandSet* createFromVelaCommandText(const std::string& text, std::vector<std::string>* errors,
                                                     engine::Node* node);
    ~VelaCommandSet() override;
    bool init() { return true; }

    // Retains and appends; a null command is refused with a warning.
    void add(VelaCommand* command);
    const std::vector<VelaCommand*>& getCommands() const { return m_vecCommands; }

private:
    std::vector<VelaCommand*> m_vecCommands;   // each retained, released with the set; empty at first
};
