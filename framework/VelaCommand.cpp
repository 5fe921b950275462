#include "framework/VelaCommand.h"

#include "engine/base/Log.h"
#include "framework/strutil.h"

namespace {
constexpr const char* kTag = "VelaCommand";
constexpr char kCommandMark = '@';
}   // namespace

bool extractWrap(std::string& inner, const std::string& source, char open, char close, std::string* before,
                 std::string* after) {
    const size_t openAt = source.find(open);
    // For "tool(3)" openAt is 4 and closeAt is 6, so inner is the one character at 5. "pop()"
    // gives an empty inner and still succeeds; "pop(" stops here.
    if (openAt == std::string::npos || openAt + 1 >= source.size()) return false;
    const size_t closeAt = source.find(close, openAt + 1);
    if (closeAt == std::string::npos) return false;
    inner = source.substr(openAt + 1, closeAt - openAt - 1);
    if (before) *before = source.substr(0, openAt);
    if (after) *after = source.substr(closeAt + 1);
    return true;
}

// ---- VelaCommand ------------------------------------------------------------------

VelaCommand* VelaCommand::createFromCommandText(const std::string& piece, engine::Node* node) {
    std::string inner;
    std::string name;
    if (!extractWrap(inner, piece, '(', ')', &name)) return nullptr;
    std::vector<std::string> params = strutil::split(inner, ",");
    for (std::string& param : params) param = strutil::trim(param);
    return create(strutil::trim(name), params, node);
}

VelaCommand* VelaCommand::create(const std::string& name, const std::vector<std::string>& params, engine::Node* node) {
    // init is overloaded, so the argument types are written out to choose the one with parameters.
    return engine::createWith<VelaCommand, const std::string&, const std::vector<std::string>&, engine::Node*>(
        &VelaCommand::init, name, params, node);
}

VelaCommand* VelaCommand::create(const std::string& name, engine::Node* node) {
    return engine::createWith<VelaCommand, const std::string&, engine::Node*>(&VelaCommand::init, name, node);
}

bool VelaCommand::init(const std::string& name, const std::vector<std::string>& params, engine::Node* node) {
    // The empty test must come first, because front() on an empty string is undefined.
    m_strName = !name.empty() && name.front() == kCommandMark ? name.substr(1) : name;
    m_vecParams = params;
    m_pNode = node;
    return true;
}

bool VelaCommand::init(const std::string& name, engine::Node* node) { return init(name, {}, node); }

// ---- VelaCommandSet ---------------------------------------------------------------

VelaCommandSet* VelaCommandSet::create() { return engine::createInitialised<VelaCommandSet>(); }

VelaCommandSet* VelaCommandSet::createFromVelaCommandText(const std::string& text, std::vector<std::string>* errors,
                                                          engine::Node* node) {
    const std::string trimmed = strutil::trim(text);
    if (trimmed.empty() || trimmed.front() != kCommandMark) return nullptr;

    auto* set = new VelaCommandSet();
    for (const std::string& piece : strutil::split(trimmed.substr(1), ";")) {
        if (VelaCommand* command = VelaCommand::createFromCommandText(piece, node)) set->add(command);
        else if (errors) errors->push_back(piece);
    }
    if (set->m_vecCommands.empty()) {
        set->release();
        return nullptr;
    }
    set->autorelease();
    return set;
}

VelaCommandSet::~VelaCommandSet() {
    for (VelaCommand* command : m_vecCommands) command->release();
}

void VelaCommandSet::add(VelaCommand* command) {
    if (!command) {
        ENGINE_LOGW(kTag, "VelaCommandSet: a null command is not added (set of %zu)", m_vecCommands.size());
        return;
    }
    command->retain();
    m_vecCommands.push_back(command);
}
