#pragma once
// The parts of the media runtime (GStreamer elements) that the player builds, and what the
// runtime of this machine lacks of them. The start-up check reads the runtime's version here.

#include <QList>
#include <QString>

#include <span>

// One element and the Debian package that provides it.
struct MediaElement {
    const char* factory;
    const char* package;
};

// A part of the player: either element serves it; the first is the one used here, and the
// one named when both are missing.
struct MediaNeed {
    MediaElement element;
    MediaElement alternative {};
};

// Reading and decoding the player's formats, the converters, the volume control, the audio
// output with its silent fallback and the editing services of timelines.
std::span<const MediaNeed> PlayerMediaNeeds();

// The first element of every need that the runtime cannot make, in the order of `needs`;
// all of them when the runtime does not start.
QList<MediaElement> MissingMediaElements(std::span<const MediaNeed> needs = PlayerMediaNeeds());

// The runtime's version value as the start-up check reads it: a runtime with every part is
// the version the player requires ("4.08.00.0400", i.e. 4.8); one that lacks a part has none.
QString MediaRuntimeVersionValue(std::span<const MediaNeed> needs = PlayerMediaNeeds());
