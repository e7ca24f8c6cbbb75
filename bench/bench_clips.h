#pragma once
// The clips the benchmarks play, made and cached as the tests make theirs.

#include "tests/graph/test_media.h"

#include <cstdio>

// A silent 1920 x 1080 H.264 MP4 of `frames` frames; `keyInterval` 0 keeps the default one.
inline ClipRequest Silent1080pClip(int frames, int keyInterval = 0)
{
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    request.width = 1920;
    request.height = 1080;
    request.frames = frames;
    if (keyInterval > 0)
        request.keyInterval = keyInterval;
    request.audio = false;
    return request;
}

// The clip's path, or an empty one with the failure printed.
inline QString MakeBenchClip(const ClipRequest& request)
{
    const QString path = TestClip(request);
    if (path.isEmpty())
        std::fprintf(stderr, "the %d x %d clip cannot be made\n", request.width, request.height);
    return path;
}
