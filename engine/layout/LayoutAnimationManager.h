// LayoutAnimationManager: the timelines of one layout file and their playback.
//
// A timeline has a name, an id, a duration and, optionally, the timeline
// that follows it when it completes. It animates properties of the
// layout's nodes by keyframes (position, scale, rotation, opacity, colour,
// visible, display frame), each keyframe easing towards the next, and runs
// a channel of call-back keyframes: actions the owner resolved from their
// names, run on the document root at their times. One timeline may play at
// once; running another stops the first. Properties that only other
// timelines animate go back to the values they had in the file.
//
// The manager is the layout root's user object (it lives as long as the
// root), and runs its actions on the layout's nodes, tagged
// kAnimationActionTag so that stopping the animations leaves other actions
// alone. The keyframe-time stretch factor multiplies every keyframe time
// and duration.
//
//   auto* manager = static_cast<LayoutAnimationManager*>(root->getUserObject());
//   manager->runAnimationsForSequenceNamedTweenDuration("Default Timeline", 0);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

enum class TrackProperty { Position, Scale, Rotation, Opacity, Color, Visible, DisplayFrame };

enum class KeyframeEasing { Instant, Linear, EaseIn, EaseOut, EaseInOut, BackOut };

struct KeyframeValue {
    Point point;         // position; scale as (x, y)
    float number = 0;    // rotation in degrees; opacity 0-255
    bool flag = false;   // visible
    Color3B color;
    std::string frame;   // display frame: a sprite frame name or an image file
};

struct LayoutKeyframe {
    float time = 0;   // seconds, before stretching
    KeyframeValue value;
    KeyframeEasing easing = KeyframeEasing::Linear;   // how the value moves on towards the next keyframe
    float easingRate = 2;                             // for EaseIn, EaseOut, EaseInOut
};

class LayoutAnimationManager : public Ref {
public:
    static constexpr int kAnimationActionTag = 0x7A11;   // tags every action the manager runs
    static constexpr int kNoTimeline = -1;

    struct Track {
        Node* node = nullptr;   // not retained: a node of the layout
        TrackProperty property = TrackProperty::Position;
        std::vector<LayoutKeyframe> keyframes;   // by time
    };
    struct CallbackKeyframe {
        float time = 0;
        std::string name;
        Action* action = nullptr;   // retained; a fresh copy runs each time
    };
    struct Timeline {
        int id = 0;
        std::string name;
        float duration = 0;            // seconds, before stretching
        int chainedId = kNoTimeline;   // the timeline that follows, or none
        std::vector<Track> tracks;
        std::vector<CallbackKeyframe> callbacks;   // by time
    };

    static LayoutAnimationManager* create();
    bool init() { return true; }
    ~LayoutAnimationManager() override;

    // ---- building (the reader) -------------------------------------------------
    void setRootNode(Node* root) { m_pRootNode = root; }
    Node* getRootNode() const { return m_pRootNode; }
    Timeline& addTimeline(const std::string& name, int id, float duration);
    // Remembers the node's current value of the property, which timelines that do not animate it restore.
    void addTrack(Timeline& timeline, Track track);
    void addCallback(Timeline& timeline, float time, const std::string& name, Action* action);
    // The same tracks, now on `to` (a sub-file's embedded root takes over its node's animations).
    void moveAnimationsFromNode(Node* from, Node* to);
    // Adds a "visible" track for the node to a timeline (replacing one it may have).
    void addVisibleTrack(int timelineId, Node* node, const std::vector<std::pair<float, bool>>& keyframes);
    bool animatesProperty(int timelineId, const Node* node, TrackProperty property) const;

    // ---- queries -------------------------------------------------------------------
    const std::vector<Timeline>& getTimelines() const { return m_vecTimelines; }
    int getSequenceId(const std::string& name) const;
    const Timeline* timelineById(int id) const;
    // The first timeline of the file, or kNoTimeline when it has none.
    int getFirstSequenceId() const;
    int getAutoPlaySequenceId() const { return m_iAutoPlayId; }
    void setAutoPlaySequenceId(int id) { m_iAutoPlayId = id; }
    // The timeline's length in seconds, stretched; 0 for an unknown name.
    float getSequenceDuration(const std::string& name) const;
    const std::string& getRunningSequenceName() const { return m_strRunningName; }
    // Every node some timeline animates, once each, in first-seen order.
    std::vector<Node*> animatedNodes() const;

    float getKeyframeTimeStretch() const { return m_fStretch; }
    void setKeyframeTimeStretch(float factor) { m_fStretch = factor > 0 ? factor : 1.0f; }

    // ---- playback ------------------------------------------------------------------
    void runAnimationsForSequenceIdTweenDuration(int id, float tweenDuration);
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration);
    void stopAllAnimations();
    // Plays the timeline of this one-node layout on `target` instead (the auto-play one for an
    // empty name). Answers its id, kNoTimeline (-1) when there is no such timeline, or -2 with an
    // error line when the layout does not animate exactly one node.
    int runAnimationOnNode(Node* target, const std::string& timelineName);
    // Called with the name of each timeline that completes.
    void setCompletedCallback(std::function<void(const std::string& name)> callback) {
        m_completed = std::move(callback);
    }

private:
    void sequenceCompleted(int id);
    void restoreBaseValue(Node* node, TrackProperty property, float tweenDuration);

    struct BaseValue {
        Node* node;
        TrackProperty property;
        KeyframeValue value;
    };

    std::vector<Timeline> m_vecTimelines;     // in file order
    std::vector<BaseValue> m_vecBaseValues;   // values in the file of every animated property
    Node* m_pRootNode = nullptr;              // not retained: it holds the manager
    int m_iAutoPlayId = kNoTimeline;
    int m_iRunningId = kNoTimeline;
    std::string m_strRunningName;
    float m_fStretch = 1.0f;
    std::function<void(const std::string&)> m_completed;
};

}   // namespace engine
