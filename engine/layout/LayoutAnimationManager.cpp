#include "engine/layout/LayoutAnimationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Fills only the field that belongs to the property and leaves the others at their defaults, so
// the result must be applied with the same property it was read with.
KeyframeValue currentValue(Node* node, TrackProperty property) {
    KeyframeValue v;
    switch (property) {
        case TrackProperty::Position: v.point = node->getPosition(); break;
        case TrackProperty::Scale: v.point = Point(node->getScaleX(), node->getScaleY()); break;
        case TrackProperty::Rotation: v.number = node->getRotation(); break;
        case TrackProperty::Opacity: v.number = node->getOpacity(); break;
        case TrackProperty::Color: v.color = node->getColor(); break;
        case TrackProperty::Visible: v.flag = node->isVisible(); break;
        case TrackProperty::DisplayFrame: break;   // a frame has no name to read back; restoring it is skipped
    }
    return v;
}

// Tries the name as a cached sprite frame first and as an image file second. A node that is not a
// sprite, or an empty name, leaves everything as it was.
void showFrame(Node* node, const std::string& frameName) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || frameName.empty()) return;
    if (SpriteFrameCache::shared().count() > 0) {
        // Only an existing frame is looked up: a missing name would log on every keyframe.
        if (SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName)) {
            sprite->setDisplayFrame(frame);
            return;
        }
    }
    if (Texture2D* texture = TextureCache::shared().addImage(frameName)) {
        sprite->setTexture(texture);
        // The sprite may still be cut to the rectangle of an earlier frame, so the rectangle is
        // reset to the whole texture.
        sprite->setTextureRect(Rect(Point(), texture->getContentSize()));
    }
}

void applyValue(Node* node, TrackProperty property, const KeyframeValue& v) {
    switch (property) {
        case TrackProperty::Position: node->setPosition(v.point); break;
        case TrackProperty::Scale:
            node->setScaleX(v.point.x);
            node->setScaleY(v.point.y);
            break;
        case TrackProperty::Rotation: node->setRotation(v.number); break;
        case TrackProperty::Opacity:
            node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v.number, 0.0f, 255.0f))));
            break;
        case TrackProperty::Color: node->setColor(v.color); break;
        case TrackProperty::Visible: node->setVisible(v.flag); break;
        case TrackProperty::DisplayFrame: showFrame(node, v.frame); break;
    }
}

// These properties have no values in between, so they are switched and never interpolated.
bool isStepped(TrackProperty property) {
    return property == TrackProperty::Visible || property == TrackProperty::DisplayFrame;
}

// Maps linear progress t to eased progress. With rate 2 and t = 0.5, EaseIn gives 0.25 and EaseOut
// about 0.71.
float ease(KeyframeEasing easing, float rate, float t) {
    switch (easing) {
        case KeyframeEasing::Instant: return t >= 1 ? 1 : 0;
        case KeyframeEasing::Linear: return t;
        case KeyframeEasing::EaseIn: return std::pow(t, rate);
        case KeyframeEasing::EaseOut: return std::pow(t, 1 / rate);
        case KeyframeEasing::EaseInOut: {
            // Two mirrored curves that meet at 0.5. With rate 2, t = 0.25 gives u = 0.5 and 0.125,
            // while t = 0.75 gives u = 1.5 and 0.875.
            float u = t * 2;
            return u < 1 ? 0.5f * std::pow(u, rate) : 1 - 0.5f * std::pow(2 - u, rate);
        }
        case KeyframeEasing::BackOut: return EaseBackOut::ease(t);
    }
    return t;
}

// The subtraction is done in int, so a falling channel works: 200 to 100 at t = 0.25 gives 175.
// The clamp catches t beyond 1 from an overshooting easing.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(a + (b - a) * t, 0.0f, 255.0f)));
}

// Moves one property of its target from one keyframe value to the next.
// Stepped properties (visible, frame) keep the first value until the end.
class KeyframeTween : public ActionInterval {
public:
    // A null `from` means the start value is read from the target when the tween starts. Otherwise
    // the value is copied, so the pointer need not outlive the call.
    static KeyframeTween* create(float duration, TrackProperty property, const KeyframeValue* from,
                                 const KeyframeValue& to, KeyframeEasing easing, float rate) {
        auto* tween = new KeyframeTween();
        tween->initWithDuration(duration);
        tween->m_eProperty = property;
        tween->m_bFromCurrent = from == nullptr;
        if (from) tween->m_from = *from;
        tween->m_to = to;
        tween->m_eEasing = easing;
        tween->m_fRate = rate;
        tween->autorelease();
        return tween;
    }
    Action* clone() const override {
        // Passes null again for a tween from the current value, so the copy reads its own start
        // value and does not inherit the one captured here.
        return create(m_fDuration, m_eProperty, m_bFromCurrent ? nullptr : &m_from, m_to, m_eEasing, m_fRate);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Read at start and not in create(), because the node may change between the two.
        if (m_bFromCurrent && target) m_from = currentValue(target, m_eProperty);
    }
    void update(float time) override {
        if (!m_pTarget) return;
        if (isStepped(m_eProperty)) {
            applyValue(m_pTarget, m_eProperty, time >= 1 ? m_to : m_from);
            return;
        }
        float t = ease(m_eEasing, m_fRate, time);
        // Interpolates every numeric field without asking which one counts; applyValue picks the
        // one that belongs to the property.
        KeyframeValue v = m_to;
        v.point = m_from.point + (m_to.point - m_from.point) * t;
        v.number = m_from.number + (m_to.number - m_from.number) * t;
        v.color = {lerpByte(m_from.color.r, m_to.color.r, t), lerpByte(m_from.color.g, m_to.color.g, t),
                   lerpByte(m_from.color.b, m_to.color.b, t)};
        applyValue(m_pTarget, m_eProperty, v);
    }

private:
    TrackProperty m_eProperty = TrackProperty::Position;
    bool m_bFromCurrent = false;   // tween from whatever the node shows when it starts
    KeyframeValue m_from, m_to;
    KeyframeEasing m_eEasing = KeyframeEasing::Linear;
    float m_fRate = 2;
};

// Only the outermost action needs the tag, since stopping a sequence also ends the steps inside
// it.
Action* tagged(Action* action) {
    action->setTag(LayoutAnimationManager::kAnimationActionTag);
    return action;
}

// Loops because a node can carry several tagged actions at once: one per animated property, and on
// the root also the call-back and completion sequences.
void stopTaggedActions(Node* node) {
    while (node->getActionByTag(LayoutAnimationManager::kAnimationActionTag))
        node->stopActionByTag(LayoutAnimationManager::kAnimationActionTag);
}

}   // namespace

LayoutAnimationManager* LayoutAnimationManager::create() { return createWith(&LayoutAnimationManager::init); }

LayoutAnimationManager::~LayoutAnimationManager() {
    // Balances the retain in addCallback. Nodes are not released here because tracks hold them
    // without retaining.
    for (Timeline& timeline : m_vecTimelines)
        for (CallbackKeyframe& callback : timeline.callbacks) releaseAndClear(callback.action);
}

// ---- building -----------------------------------------------------------------------

LayoutAnimationManager::Timeline& LayoutAnimationManager::addTimeline(const std::string& name, int id, float duration) {
    Timeline timeline;
    timeline.id = id;
    timeline.name = name;
    timeline.duration = duration;
    m_vecTimelines.push_back(std::move(timeline));
    // The reference points into the vector, so it must not be used after another timeline is
    // added.
    return m_vecTimelines.back();
}

void LayoutAnimationManager::addTrack(Timeline& timeline, Track track) {
    // Playback takes the gaps between neighbouring keyframes as durations, so they must be in time
    // order. The stable sort keeps keyframes with equal times in the order given.
    std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                     [](const LayoutKeyframe& a, const LayoutKeyframe& b) { return a.time < b.time; });
    bool known = std::any_of(m_vecBaseValues.begin(), m_vecBaseValues.end(),
                             [&](const BaseValue& b) { return b.node == track.node && b.property == track.property; });
    // Recorded once per node and property, whichever timeline comes first. Tracks must therefore
    // be added before playback changes the node, and the node must not be null.
    if (!known) m_vecBaseValues.push_back({track.node, track.property, currentValue(track.node, track.property)});
    timeline.tracks.push_back(std::move(track));
}

void LayoutAnimationManager::addCallback(Timeline& timeline, float time, const std::string& name, Action* action) {
    if (action) action->retain();
    CallbackKeyframe callback{time, name, action};
    // upper_bound places a new call-back after those with the same time, so simultaneous
    // call-backs run in the order they were added.
    auto place = std::upper_bound(timeline.callbacks.begin(), timeline.callbacks.end(), time,
                                  [](float t, const CallbackKeyframe& c) { return t < c.time; });
    timeline.callbacks.insert(place, callback);
}

void LayoutAnimationManager::moveAnimationsFromNode(Node* from, Node* to) {
    for (Timeline& timeline : m_vecTimelines)
        for (Track& track : timeline.tracks)
            if (track.node == from) track.node = to;
    // Only the node changes; the recorded values stay those read from `from`.
    for (BaseValue& base : m_vecBaseValues)
        if (base.node == from) base.node = to;
}

void LayoutAnimationManager::addVisibleTrack(int timelineId, Node* node,
                                             const std::vector<std::pair<float, bool>>& keyframes) {
    for (Timeline& timeline : m_vecTimelines) {
        if (timeline.id != timelineId) continue;
        std::erase_if(timeline.tracks,
                      [&](const Track& t) { return t.node == node && t.property == TrackProperty::Visible; });
        Track track;
        track.node = node;
        track.property = TrackProperty::Visible;
        for (const auto& [time, visible] : keyframes) {
            LayoutKeyframe keyframe;
            keyframe.time = time;
            keyframe.value.flag = visible;
            keyframe.easing = KeyframeEasing::Instant;
            track.keyframes.push_back(keyframe);
        }
        addTrack(timeline, std::move(track));
        return;
    }
}

bool LayoutAnimationManager::animatesProperty(int timelineId, const Node* node, TrackProperty property) const {
    const Timeline* timeline = timelineById(timelineId);
    return timeline && std::any_of(timeline->tracks.begin(), timeline->tracks.end(),
                                   [&](const Track& t) { return t.node == node && t.property == property; });
}

// ---- queries -----------------------------------------------------------------------------

int LayoutAnimationManager::getSequenceId(const std::string& name) const {
    // With duplicate names the first timeline added wins.
    for (const Timeline& timeline : m_vecTimelines)
        if (timeline.name == name) return timeline.id;
    return kNoTimeline;
}

const LayoutAnimationManager::Timeline* LayoutAnimationManager::timelineById(int id) const {
    for (const Timeline& timeline : m_vecTimelines)
        if (timeline.id == id) return &timeline;
    return nullptr;
}

int LayoutAnimationManager::getFirstSequenceId() const {
    return m_vecTimelines.empty() ? kNoTimeline : m_vecTimelines.front().id;
}

float LayoutAnimationManager::getSequenceDuration(const std::string& name) const {
    // An unknown name becomes kNoTimeline, which finds no timeline as long as none uses -1 as its
    // id.
    const Timeline* timeline = timelineById(getSequenceId(name));
    return timeline ? timeline->duration * m_fStretch : 0;
}

std::vector<Node*> LayoutAnimationManager::animatedNodes() const {
    std::vector<Node*> nodes;
    for (const Timeline& timeline : m_vecTimelines)
        for (const Track& track : timeline.tracks)
            if (std::find(nodes.begin(), nodes.end(), track.node) == nodes.end()) nodes.push_back(track.node);
    return nodes;
}

// ---- playback --------------------------------------------------------------------------

void LayoutAnimationManager::stopAllAnimations() {
    // Covers the nodes of all timelines, since restoring tweens also run on nodes the current
    // timeline does not animate.
    for (Node* node : animatedNodes()) stopTaggedActions(node);
    // The root may have no track and still run the call-back and completion sequences. Stopping
    // the latter means a timeline cut short never reports completion.
    if (m_pRootNode) stopTaggedActions(m_pRootNode);
    m_iRunningId = kNoTimeline;
    m_strRunningName.clear();
}

void LayoutAnimationManager::restoreBaseValue(Node* node, TrackProperty property, float tweenDuration) {
    for (const BaseValue& base : m_vecBaseValues) {
        if (base.node != node || base.property != property || property == TrackProperty::DisplayFrame) continue;
        if (tweenDuration > 0 && !isStepped(property))
            node->runAction(
                tagged(KeyframeTween::create(tweenDuration, property, nullptr, base.value, KeyframeEasing::Linear, 2)));
        else applyValue(node, property, base.value);
    }
}

void LayoutAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration) {
    int id = getSequenceId(name);
    if (id == kNoTimeline) {
        ENGINE_LOGE("LayoutAnimationManager", "no timeline named \"%s\"", name.c_str());
        return;
    }
    runAnimationsForSequenceIdTweenDuration(id, tweenDuration);
}

void LayoutAnimationManager::runAnimationsForSequenceIdTweenDuration(int id, float tweenDuration) {
    const Timeline* timeline = timelineById(id);
    if (!timeline) {
        ENGINE_LOGE("LayoutAnimationManager", "no timeline with id %d", id);
        return;
    }
    stopAllAnimations();
    for (const BaseValue& base : m_vecBaseValues)
        if (!animatesProperty(id, base.node, base.property)) restoreBaseValue(base.node, base.property, tweenDuration);

    for (const Track& track : timeline->tracks) {
        if (track.keyframes.empty()) continue;
        const LayoutKeyframe& first = track.keyframes.front();
        std::vector<FiniteTimeAction*> steps;
        if (tweenDuration > 0 && !isStepped(track.property))
            steps.push_back(
                KeyframeTween::create(tweenDuration, track.property, nullptr, first.value, KeyframeEasing::Linear, 2));
        else applyValue(track.node, track.property, first.value);
        if (first.time > 0) steps.push_back(DelayTime::create(first.time * m_fStretch));
        for (size_t i = 0; i + 1 < track.keyframes.size(); ++i) {
            const LayoutKeyframe& a = track.keyframes[i];
            const LayoutKeyframe& b = track.keyframes[i + 1];
            steps.push_back(KeyframeTween::create((b.time - a.time) * m_fStretch, track.property, &a.value, b.value,
                                                  a.easing, a.easingRate));
        }
        if (!steps.empty()) track.node->runAction(tagged(Sequence::create(steps)));
    }

    if (m_pRootNode) {
        std::vector<FiniteTimeAction*> calls;
        float last = 0;
        for (const CallbackKeyframe& callback : timeline->callbacks) {
            if (!callback.action) continue;
            if (callback.time > last) calls.push_back(DelayTime::create((callback.time - last) * m_fStretch));
            last = callback.time;
            if (auto* copy = dynamic_cast<FiniteTimeAction*>(callback.action->clone())) calls.push_back(copy);
        }
        if (!calls.empty()) m_pRootNode->runAction(tagged(Sequence::create(calls)));
        m_pRootNode->runAction(tagged(Sequence::create({DelayTime::create(timeline->duration * m_fStretch),
                                                        CallFunc::create([this, id] { sequenceCompleted(id); })})));
    }
    m_iRunningId = id;
    m_strRunningName = timeline->name;
}

void LayoutAnimationManager::sequenceCompleted(int id) {
    const Timeline* timeline = timelineById(id);
    if (!timeline) return;
    // Name and successor are copied and the running state cleared before the call-back, which may
    // start a timeline or change the list that `timeline` points into.
    std::string name = timeline->name;
    int next = timeline->chainedId;
    m_iRunningId = kNoTimeline;
    m_strRunningName.clear();
    retain();   // the call-back may drop the layout that holds this manager
    if (m_completed) m_completed(name);
    if (next != kNoTimeline) runAnimationsForSequenceIdTweenDuration(next, 0);
    release();
}

int LayoutAnimationManager::runAnimationOnNode(Node* target, const std::string& timelineName) {
    // An empty name with no auto-play timeline set leaves kNoTimeline, which the next check turns
    // away.
    int id = timelineName.empty() ? m_iAutoPlayId : getSequenceId(timelineName);
    if (!timelineById(id)) return kNoTimeline;
    std::vector<Node*> nodes = animatedNodes();
    if (nodes.size() != 1) {
        ENGINE_LOGE("LayoutAnimationManager", "a motion must animate exactly one node, this layout animates %zu",
                    nodes.size());
        return -2;
    }
    if (!target) return kNoTimeline;
    // The move is lasting: the tracks stay on this target, and a later call moves them on from
    // there.
    moveAnimationsFromNode(nodes.front(), target);
    // The target keeps what it shows now as the values to come back to.
    for (BaseValue& base : m_vecBaseValues) base.value = currentValue(base.node, base.property);
    runAnimationsForSequenceIdTweenDuration(id, 0);
    return id;
}

}   // namespace engine
