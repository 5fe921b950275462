// GLObjectRegistry: every GL object the engine makes, so that a new GL context gets them all back.
//
// A phone drops its GL context when the app goes to the background (and at
// other times); every texture, framebuffer and program name of that context
// is then meaningless, and the same numbers name new objects in the next
// one. Every engine object that owns GL names derives from GLObject, which
// keeps it in the registry for its whole life. Two moments matter:
//
//   keepContents()      the old context is still current (the app is going to
//                       the background): what lives only in GL (the pixels of
//                       render textures) is read back into memory.
//   contextRecreated()  a new context is current: the GL context generation
//                       moves on (glstate::markContextLost), so no name of the
//                       old context is deleted or bound again, and every
//                       object makes its GL objects anew: textures from their
//                       file or their kept copy, render textures with the
//                       pixels kept, the built-in programs from their sources.
//
// The host signals the new context through the shell's second native init,
// which calls contextRecreated; the pause before it calls keepContents.
// Recreating must not make or destroy other GL objects' owners.
//
// Threading: engine thread only.
//
//   class Canvas : public Ref, public GLObject {
//       void keepContentsForContextLoss() override;   // read back while GL lives
//       void recreateGLObjects() override;             // make names in the new context
//   };
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class GLObject {
public:
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;

    // The context is about to go while still current: copy into memory what only GL holds.
    virtual void keepContentsForContextLoss() {}
    // A new context is current: make the GL objects again. Does nothing when they
    // already belong to this context, so it may be called in any order and more than once.
    virtual void recreateGLObjects() = 0;

protected:
    GLObject();            // joins the registry
    virtual ~GLObject();   // leaves it
};

class GLObjectRegistry {
public:
    static GLObjectRegistry& shared();

    // Asks every object to keep what only GL holds (the old context is current).
    void keepContents();
    // Starts a new context generation and makes every object's GL objects again.
    void contextRecreated();
    size_t count() const { return m_vecObjects.size(); }

private:
    friend class GLObject;
    GLObjectRegistry() = default;

    std::vector<GLObject*> m_vecObjects;   // not owned; in the order they were made
};

}   // namespace engine
