#pragma once
// A timeline file (.xtl) as read: groups of layers (tracks and composites) of clips, with
// the effects and transitions that lie on them. Times are in 100-ns units; -1 is absent.

#include "platform/types.h"

#include <QString>

#include <vector>

// A value that changes over time: set at a moment ("at") or ramped to it ("linear").
struct XtlParamPoint {
    enum class Kind { At, Linear };
    Kind kind = Kind::At;
    REFERENCE_TIME time = 0;
    QString value;
};

struct XtlParam {
    QString name;
    QString value;
    std::vector<XtlParamPoint> points;
};

// An effect or a transition: the component's class identity and its span on the layer.
struct XtlComponent {
    QString clsid;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = -1;
    std::vector<XtlParam> params;
};

struct XtlClip {
    QString src;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = -1;
    // The part of the source that is played; a media span that differs from the timeline
    // span plays the source faster or slower.
    REFERENCE_TIME mediaStart = 0;
    REFERENCE_TIME mediaStop = -1;
    REFERENCE_TIME mediaLength = -1;
    std::vector<XtlComponent> effects;
};

// A track holds clips; a composite holds further layers. Later layers lie on top.
struct XtlLayer {
    enum class Kind { Track, Composite };
    Kind kind = Kind::Track;
    std::vector<XtlClip> clips;
    std::vector<XtlLayer> layers;
    std::vector<XtlComponent> effects;
    std::vector<XtlComponent> transitions;
};

struct XtlGroup {
    enum class Type { Video, Audio };
    Type type = Type::Video;
    double frameRate = 15.0;
    int width = 320;
    int height = 240;
    int samplingRate = 44100;
    std::vector<XtlLayer> layers;
    std::vector<XtlComponent> effects;
    std::vector<XtlComponent> transitions;
};

struct XtlTimeline {
    std::vector<XtlGroup> groups;
};
