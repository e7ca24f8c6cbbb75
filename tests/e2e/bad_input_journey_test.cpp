// Bad input as a user meets it: a file that is not video, a clip whose decoder is not
// installed, a folder search over folders nobody may read. Each ends in a clear message,
// or where the player says nothing, in nothing changed; the player goes on working, and
// what the user had set up before is still there afterwards.

#include "tests/e2e/e2e_fixture.h"
#include "tests/graph/test_media.h"
#include "tests/platform/folder_tree.h"

#include <QDir>
#include <QFile>

#include <gst/gst.h>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDeInterlace = QStringLiteral("DeInterlace");
const QString kFiles = QStringLiteral("Files");

// The machine's H.264 decoders taken out of automatic selection, as GStreamer reads it
// from the environment of the program: as if no such decoder were installed.
QString WithoutH264Decoders()
{
    gst_init(nullptr, nullptr);
    QStringList ranks;
    GstCaps* h264 = gst_caps_from_string("video/x-h264");
    GList* decoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
    for (GList* item = decoders; item; item = item->next) {
        if (gst_element_factory_can_sink_any_caps(GST_ELEMENT_FACTORY(item->data), h264))
            ranks.append(QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(item->data))) + QStringLiteral(":0"));
    }
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(h264);
    return QStringLiteral("GST_PLUGIN_FEATURE_RANK=") + ranks.join(u',');
}

QString OtherClip()
{
    return TestClip(DefaultClip(ClipFormat::WebmVp8));
}

} // namespace

class BadInputJourney : public PlayerJourney {
protected:
    void SetUp() override
    {
        PlayerJourney::SetUp();
        Store(kSettings, QStringLiteral("MaxMRU"), RegistryValue::FromDword(12));
        Store(kSettings, QStringLiteral("VideoScale"), RegistryValue::FromDword(2));
        Store(kDeInterlace, QStringLiteral("Sharpen"), RegistryValue::FromDword(4));
    }

    // After the session: the values the user had are all still there.
    void ExpectSettingsKept()
    {
        EXPECT_EQ(Stored(kSettings, QStringLiteral("MaxMRU")), RegistryValue::FromDword(12));
        EXPECT_EQ(Stored(kSettings, QStringLiteral("VideoScale")), RegistryValue::FromDword(2));
        EXPECT_EQ(Stored(kDeInterlace, QStringLiteral("Sharpen")), RegistryValue::FromDword(4));
        EXPECT_EQ(Stored(kSettings, QStringLiteral("ShowAboutOnStart")), RegistryValue::FromDword(0));
    }

    // `path` typed over the text of the recent-file box, which has the keyboard, and Enter.
    void OpenTyped(const QString& path)
    {
        Key("ctrl+a");
        X().Type(path);
        Key("Return");
    }

    // The text of the message box that comes up, which Enter then closes.
    QString AnswerMessageBox()
    {
        const QString text = MessageBoxText();
        Key("Return");
        EXPECT_TRUE(WaitForNoDialog());
        X().Activate(MainWindow().id);
        LetActivationSettle();
        return text;
    }

    // The player still plays: `clip`, typed into the recent-file box, shows its first
    // frame, and a key steps to the next.
    void ExpectStillPlays(const QString& clip)
    {
        OpenTyped(clip);
        EXPECT_TRUE(WaitForFrame(0)) << "a clip opens after the failure";
        Key("Right");
        EXPECT_TRUE(WaitForFrame(1)) << "a key steps a frame";
    }
};

TEST_F(BadInputJourney, FileThatIsNotVideo)
{
    const QString clip = OtherClip();
    ASSERT_FALSE(clip.isEmpty());
    const QString notes = QDir(ConfigHome()).filePath(QStringLiteral("notes.avi"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Long jump, run-up: 16 strides.\n");
    file.close();
    StartPlayer({});

    OpenTyped(notes);
    const QString message = AnswerMessageBox();
    EXPECT_TRUE(message.contains(QStringLiteral("Brantlow Vuzu"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("The media type of this file is not recognized."))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Code: 0x80040240"))) << message.toStdString();

    ExpectStillPlays(clip);
    ClosePlayer();
    ExpectSettingsKept();
    EXPECT_EQ(Stored(kFiles, clip), RegistryValue::FromDword(1));
    EXPECT_EQ(Stored(kFiles, notes).type, REG_NONE) << "what did not open is not listed";
}

TEST_F(BadInputJourney, ClipWithoutItsDecoder)
{
    // Picture only: with a sound track the clip would play its sound.
    ClipRequest silent = DefaultClip(ClipFormat::Mp4H264);
    silent.audio = false;
    const QString h264 = TestClip(silent);
    const QString clip = OtherClip();
    ASSERT_FALSE(h264.isEmpty());
    ASSERT_FALSE(clip.isEmpty());
    StartPlayer({}, { WithoutH264Decoders() });

    OpenTyped(h264);
    const QString message = AnswerMessageBox();
    EXPECT_TRUE(message.contains(QStringLiteral("H.264"))) << "the codec is named: " << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Code: 0x"))) << message.toStdString();

    ExpectStillPlays(clip);
    ClosePlayer();
    ExpectSettingsKept();
}

TEST_F(BadInputJourney, FolderSearchOverUnreadableFolders)
{
    const QString clip = OtherClip();
    const QString avi = TestClip(DefaultClip(ClipFormat::AviMpeg4Mp2));
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_FALSE(avi.isEmpty());
    CFolderTree locked;
    locked.LockedFolder(QStringLiteral("club"));
    CFolderTree mixed;
    mixed.LockedFolder(QStringLiteral("private"));
    const QString found = mixed.Path(QStringLiteral("open/long-jump.avi"));
    mixed.Folder(QStringLiteral("open"));
    ASSERT_TRUE(QFile::copy(avi, found));
    StartPlayer({ clip });
    ASSERT_TRUE(WaitForFrame(0));
    Key("Right");
    ASSERT_TRUE(WaitForFrame(1));

    const auto search = [&](const QString& folder) {
        Key("ctrl+f");
        ASSERT_NE(ActivateDialog().id, 0u) << "the folder picker";
        X().Type(folder);
        Key("Return");
        // The progress dialog comes and goes by itself.
        EXPECT_TRUE(WaitForNoDialog());
        // The keyboard back to the window, as a window manager gives it.
        X().Activate(MainWindow().id);
        LetActivationSettle();
    };

    // Nothing found: the player says nothing and leaves its list and picture alone.
    search(locked.Root());
    EXPECT_EQ(SteadyFrame(), 1);
    Key("Right");
    EXPECT_TRUE(WaitForFrame(2)) << "the clip is still there";

    // The readable file is found and opened; what cannot be read is skipped.
    search(mixed.Root());
    EXPECT_TRUE(WaitForFrame(0)) << "the file found opens";

    ClosePlayer();
    ExpectSettingsKept();
    EXPECT_EQ(Stored(kFiles, found), RegistryValue::FromDword(1));
    EXPECT_EQ(Stored(kFiles, mixed.Path(QStringLiteral("private/hidden.avi"))).type, REG_NONE);
}
