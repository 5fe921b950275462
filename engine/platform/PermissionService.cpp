#include "engine/platform/PermissionService.h"

#include <algorithm>

namespace engine {

PermissionService& PermissionService::shared() {
    static PermissionService* service = new PermissionService();
    return *service;
}

PermissionService::PermissionService()
    : m_resolver([](const PermissionRequest&, std::function<void(bool)> answer) { answer(true); }) {}

void PermissionService::setResolver(Resolver resolver) {
    if (resolver) m_resolver = std::move(resolver);
}

void PermissionService::requestPermission(const PermissionRequest& request) {
    unsigned id = m_uNextId++;
    // Queued before the resolver runs, because the default one answers at once and must find the
    // entry.
    m_vecPending.push_back({id, request, false, false});
    // The id is captured, not a pointer: the vector may move its entries, and an answer to a
    // cancelled request then matches nothing.
    m_resolver(request, [this, id](bool granted) {
        for (Answer& pending : m_vecPending)
            if (pending.id == id) {
                pending.granted = granted;
                pending.decided = true;
            }
    });
}

void PermissionService::cancelRequests(PermissionRequestHandler* handler) {
    m_vecPending.erase(std::remove_if(m_vecPending.begin(), m_vecPending.end(),
                                      [&](const Answer& a) { return a.request.handler == handler; }),
                       m_vecPending.end());
}

void PermissionService::deliverAnswers() {
    // Requests made by the handlers called here are answered at the next delivery.
    unsigned firstNew = m_uNextId;
    for (;;) {
        auto ready = std::find_if(m_vecPending.begin(), m_vecPending.end(),
                                  [&](const Answer& a) { return a.decided && a.id < firstNew; });
        if (ready == m_vecPending.end()) break;
        Answer answer = *ready;
        m_vecPending.erase(ready);   // first, so a handler cancelling its requests cannot meet it again
        if (answer.request.handler)
            answer.request.handler->onRequestPermissionResult(answer.request, answer.granted, false);
    }
}

}   // namespace engine
