// ZoGameMsgBox: the host's message boxes and input boxes, with their results.
//
// `show(handler, msgBoxId, title, message, button, ..., nullptr)` builds the
// box's buttons in order (the first button, then further texts up to the
// null pointer), registers the handler with the caller's id under a new
// sequence id, and asks the host to show the box with both ids. The host
// answers each box once, with its sequence id and the zero-based index of
// the pressed button (and, for an input box, the entered text); the answer
// reaches the handler with the caller's msgBoxId, once. A box shown without
// a handler is answered into nothing.
//
// Use:
//   ZoGameMsgBox::sharedInstance()->show(this, 4357, title, message, yes, no, nullptr);
//   ... onZoGameMsgBoxResult(4357, 0)   // "yes"
//   // in the destructor of a handler whose box may still be open:
//   ZoGameMsgBox::sharedInstance()->unregisterHandler(this);
//
// Ownership: handlers are not owned. Threading: engine thread; the host
// delivers the results there.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>

// Hears the results of boxes. Never deleted through this interface.
class ZoGameMsgBoxHandler {
public:
    virtual void onZoGameMsgBoxResult(int msgBoxId, int buttonIndex) = 0;
    virtual void onZoGameMsgInputBoxResult(int msgBoxId, int buttonIndex, const std::string& text) {}

protected:
    ~ZoGameMsgBoxHandler() = default;
};

struct _ZoGameMsgBoxSeqId2Info {
    ZoGameMsgBoxHandler* handler = nullptr;   // not owned; may be null
    int32_t msgBoxId = -1;
};

class ZoGameMsgBox {
public:
    enum Type : int32_t { kTypeMessageBox = 0, kTypeInputBox = 1 };

    static ZoGameMsgBox* sharedInstance();
    virtual ~ZoGameMsgBox() = default;

    void show(ZoGameMsgBoxHandler* handler, int msgBoxId, const char* title, const char* message, const char* button,
              ...) __attribute__((sentinel));
    void showInputBox(ZoGameMsgBoxHandler* handler, int msgBoxId, const char* title, const char* message,
                      const char* button, ...) __attribute__((sentinel));

    // Stores {handler, msgBoxId} under the next sequence id (the first is 1) and answers it.
    int registerHandler(ZoGameMsgBoxHandler* handler, int msgBoxId);
    // The entry of the sequence id (erased when `remove`), or {null, -1} when there is none.
    _ZoGameMsgBoxSeqId2Info getSeqId2Info(int seqId, bool remove);
    // Drops every entry of the handler, so the results of its open boxes
    // reach nothing after it has gone.
    void unregisterHandler(ZoGameMsgBoxHandler* handler);

    static int32_t g_iCurrentSeqId;   // the last sequence id given; 0 at start, only grows

protected:
    ZoGameMsgBox() = default;

private:
    void showInternal(ZoGameMsgBoxHandler* handler, Type type, int msgBoxId, const char* title, const char* message,
                      const char* button, va_list moreButtons);

    std::map<int32_t, _ZoGameMsgBoxSeqId2Info> m_mapSeqId2Info;   // open boxes by sequence id
};

// The host calls behind `show` and `showInputBox`.
void ZoGMBReset();
void ZoGMBAddBtn(const char* text);
void ZoGMBShow(const char* title, const char* message, int seqId, int msgBoxId);
void ZoGMBShowInput(const char* title, const char* message, int seqId, int msgBoxId);
