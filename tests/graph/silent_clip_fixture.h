#pragma once
// Tests on one short clip: two seconds of MP4/H.264 at 25 frames a second, without sound,
// its frames numbered, and a folder of the test's own for the files it writes.

#include "tests/graph/test_media.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class SilentClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
        request.frames = 50;
        request.audio = false;
        m_clip = TestClip(request);
        ASSERT_FALSE(m_clip.isEmpty());
    }

    QString m_clip;
    QTemporaryDir m_folder;
};
