#include "bridge/ZoGameMsgBox.h"

#include <jni.h>

#include "bridge/HostCall.h"
#include "engine/platform/JniGuard.h"

int32_t ZoGameMsgBox::g_iCurrentSeqId = 0;

ZoGameMsgBox* ZoGameMsgBox::sharedInstance() {
    static ZoGameMsgBox* instance = new ZoGameMsgBox();
    return instance;
}

void ZoGameMsgBox::show(ZoGameMsgBoxHandler* handler, int msgBoxId, const char* title, const char* message,
                        const char* button, ...) {
    va_list moreButtons;
    va_start(moreButtons, button);
    // showInternal() reads through the va_list, after which it may only be ended, not read again.
    showInternal(handler, kTypeMessageBox, msgBoxId, title, message, button, moreButtons);
    va_end(moreButtons);
}

void ZoGameMsgBox::showInputBox(ZoGameMsgBoxHandler* handler, int msgBoxId, const char* title, const char* message,
                                const char* button, ...) {
    va_list moreButtons;
    va_start(moreButtons, button);
    showInternal(handler, kTypeInputBox, msgBoxId, title, message, button, moreButtons);
    va_end(moreButtons);
}

void ZoGameMsgBox::showInternal(ZoGameMsgBoxHandler* handler, Type type, int msgBoxId, const char* title,
                                const char* message, const char* button, va_list moreButtons) {
    ZoGMBReset();
    for (const char* text = button; text; text = va_arg(moreButtons, const char*)) ZoGMBAddBtn(text);
    int seqId = registerHandler(handler, msgBoxId);
    if (type == kTypeInputBox) ZoGMBShowInput(title, message, seqId, msgBoxId);
    else ZoGMBShow(title, message, seqId, msgBoxId);
}

int ZoGameMsgBox::registerHandler(ZoGameMsgBoxHandler* handler, int msgBoxId) {
    // Each box gets its own id, so two open boxes with the same handler and msgBoxId are still
    // answered separately.
    ++g_iCurrentSeqId;
    m_mapSeqId2Info[g_iCurrentSeqId] = {handler, msgBoxId};
    return g_iCurrentSeqId;
}

_ZoGameMsgBoxSeqId2Info ZoGameMsgBox::getSeqId2Info(int seqId, bool remove) {
    auto found = m_mapSeqId2Info.find(seqId);
    if (found == m_mapSeqId2Info.end()) return {nullptr, -1};
    // Copied out because the erase below destroys the stored entry.
    _ZoGameMsgBoxSeqId2Info info = found->second;
    if (remove) m_mapSeqId2Info.erase(found);
    return info;
}

void ZoGameMsgBox::unregisterHandler(ZoGameMsgBoxHandler* handler) {
    // A later answer for a dropped box gets {nullptr, -1} from getSeqId2Info() and is ignored.
    std::erase_if(m_mapSeqId2Info, [handler](const auto& entry) { return entry.second.handler == handler; });
}

void ZoGMBReset() {
    HostCall call(hostmethods::kZoGameMsgBoxReset);
    call.callVoid();
}

void ZoGMBAddBtn(const char* text) {
    HostCall call(hostmethods::kZoGameMsgBoxAddBtn);
    call.callVoid(call.text(text));
}

void ZoGMBShow(const char* title, const char* message, int seqId, int msgBoxId) {
    HostCall call(hostmethods::kZoGameMsgBoxShowMsgBox);
    call.callVoid(call.text(title), call.text(message), static_cast<jint>(seqId), static_cast<jint>(msgBoxId));
}

void ZoGMBShowInput(const char* title, const char* message, int seqId, int msgBoxId) {
    HostCall call(hostmethods::kZoGameMsgBoxShowMsgInputBox);
    call.callVoid(call.text(title), call.text(message), static_cast<jint>(seqId), static_cast<jint>(msgBoxId));
}

extern "C" {

JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGameMsgBox_onZoGameMsgBoxResult(JNIEnv*, jclass, jint seqId,
                                                                           jint buttonIndex) {
    engine::guardJni("ZoGameMsgBox.onZoGameMsgBoxResult", [&] {
        _ZoGameMsgBoxSeqId2Info info = ZoGameMsgBox::sharedInstance()->getSeqId2Info(seqId, true);
        if (info.handler) info.handler->onZoGameMsgBoxResult(info.msgBoxId, buttonIndex);
    });
}

JNIEXPORT void JNICALL Java_kr_co_nuvolk_ZoGameMsgBox_onZoGameMsgInputBoxResult(JNIEnv* env, jclass, jint seqId,
                                                                                jint buttonIndex, jstring text) {
    engine::guardJni("ZoGameMsgBox.onZoGameMsgInputBoxResult", [&] {
        _ZoGameMsgBoxSeqId2Info info = ZoGameMsgBox::sharedInstance()->getSeqId2Info(seqId, true);
        if (!info.handler) return;
        HostChars chars(env, text);
        info.handler->onZoGameMsgInputBoxResult(info.msgBoxId, buttonIndex, chars.c_str());
    });
}

}   // extern "C"
