// VelaStringObject: a text as an engine object, so a node can keep it as a
// named user object (a menu item's command text under "#Selector2VelaCmd").
#pragma once

#include <string>

#include "engine/base/Ref.h"

class VelaStringObject : public engine::Ref {
public:
    static VelaStringObject* create(const std::string& value) {
        return engine::createWith(&VelaStringObject::init, value);
    }
    bool init(const std::string& value) {
        m_strValue = value;
        return true;
    }
    const std::string& getValue() const { return m_strValue; }

private:
    std::string m_strValue;   // the text; empty at first
};
