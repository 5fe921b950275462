#include "engine/render/GLObjectRegistry.h"

#include <algorithm>

#include "engine/render/GLState.h"

namespace engine {

GLObjectRegistry& GLObjectRegistry::shared() {
    // Never destroyed: objects that outlive static destruction still leave it safely.
    static GLObjectRegistry* registry = new GLObjectRegistry();
    return *registry;
}

GLObject::GLObject() { GLObjectRegistry::shared().m_vecObjects.push_back(this); }

GLObject::~GLObject() { std::erase(GLObjectRegistry::shared().m_vecObjects, this); }

void GLObjectRegistry::keepContents() {
    for (size_t i = 0; i < m_vecObjects.size(); ++i) m_vecObjects[i]->keepContentsForContextLoss();
}

void GLObjectRegistry::contextRecreated() {
    glstate::markContextLost();
    // By index: an object made while others are recreated joins the end, already current.
    for (size_t i = 0; i < m_vecObjects.size(); ++i) m_vecObjects[i]->recreateGLObjects();
}

}   // namespace engine
