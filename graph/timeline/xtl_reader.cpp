/*
 * Turns the XML text of a timeline file into an XtlTimeline in one forward pass. Parse takes the
 * root element and hands each level to a Read method, from groups through layers and clips down to
 * parameter points. A Read method starts with the reader on its element's start tag and returns
 * once the end tag is consumed, which ForEachChild sees to. Attributes therefore have to be read
 * before the children, as the reader cannot go back. The first error ends the reading with an
 * exception, so no partial timeline is returned.
 */
#include "graph/timeline/xtl_reader.h"

#include "graph/timeline/xtl_limits.h"
#include "graph/timeline/xtl_time.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/files/regular_file.h"
#include "res/strings.h"

#include <QXmlStreamReader>

#include <functional>
#include <optional>

namespace {

constexpr qint64 kLargestFileMegabytes = 32;
// Deeper nesting than any editor writes; keeps hostile files from exhausting the stack.
constexpr int kDeepestComposite = 32;

const QString kVideoType = QStringLiteral("{73646976-0000-0010-8000-00AA00389B71}");
const QString kAudioType = QStringLiteral("{73647561-0000-0010-8000-00AA00389B71}");

// One parser reads one document: neither the reader's position nor the counts are ever reset.
class XtlParser {
public:
    explicit XtlParser(const QByteArray& xml) : m_xml(xml) { }

    XtlTimeline Parse()
    {
        XtlTimeline timeline;
        // False here means the text ended without an element; malformed text has already thrown
        // inside NextElement.
        if (!NextElement())
            Fail(LoadString(IDS_XTL_NO_GROUP));
        if (Name() != u"timeline")
            Fail(LoadString(IDS_XTL_UNEXPECTED).arg(m_xml.name().toString()));
        ForEachChild([&](QStringView child) {
            if (child != u"group")
                return false;
            timeline.groups.push_back(ReadGroup());
            return true;
        });
        if (timeline.groups.empty())
            Fail(LoadString(IDS_XTL_NO_GROUP));
        return timeline;
    }

private:
    [[noreturn]] void Fail(const QString& reason) const
    {
        // The reason goes in last: it may quote text from the file, and a "%1" in that would be
        // replaced by a later arg().
        ThrowComException(VFW_E_INVALID_FILE_FORMAT, LoadString(IDS_XTL_AT_LINE).arg(m_xml.lineNumber()).arg(reason));
    }

    // Lower-cased so that the comparisons with lower-case literals accept any letter case. The
    // result is a copy, which stays valid when the reader moves on.
    QString Name() const { return m_xml.name().toString().toLower(); }

    // Moves to the next start element; false at the end of the enclosing element.
    bool NextElement()
    {
        // Comments, the XML declaration and blank text are skipped. Other text between elements is
        // an error, quoted up to 20 characters.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    Fail(LoadString(IDS_XTL_UNEXPECTED).arg(m_xml.text().toString().trimmed().left(20)));
                break;
            default:
                break;
            }
        }
        // atEnd() is also true after a parse error, so the loop's end alone does not tell a
        // finished document from a broken one.
        if (m_xml.hasError())
            Fail(LoadString(IDS_XTL_NOT_XML).arg(m_xml.errorString()));
        return false;
    }

    // Hands each child element's lower-case name to `read`, which reads the element whole
    // and returns true, or returns false for an element that does not belong there.
    void ForEachChild(const std::function<bool(QStringView)>& read)
    {
        // Relies on `read` to consume the child through its end tag. If it returned true earlier,
        // the child's end tag would be taken for the parent's and the remaining siblings would be
        // lost to this loop.
        while (NextElement()) {
            const QString child = Name();
            // A `read` that returns false has not moved the reader, so name() still gives the
            // offending element as the file spells it.
            if (!read(child))
                Fail(LoadString(IDS_XTL_UNEXPECTED).arg(m_xml.name().toString()));
        }
    }

    // Absent and empty differ: a missing start takes the default, while start="" reaches the time
    // parser and fails. If two attributes differ only in letter case, the first one counts.
    std::optional<QString> Attribute(QStringView name) const
    {
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            if (attribute.name().compare(name, Qt::CaseInsensitive) == 0)
                return attribute.value().toString();
        }
        return std::nullopt;
    }

    REFERENCE_TIME Time(QStringView name, REFERENCE_TIME absent) const
    {
        const std::optional<QString> text = Attribute(name);
        if (!text)
            return absent;
        const std::optional<REFERENCE_TIME> time = ParseXtlTime(*text);
        // Both texts go in with a single arg() call, so a "%2" inside the file's text is not taken
        // for a place marker.
        if (!time)
            Fail(LoadString(IDS_XTL_BAD_TIME).arg(name.toString(), *text));
        return *time;
    }

    template <typename Number>
    Number Value(QStringView name, Number absent, Number lowest, Number highest) const
    {
        const std::optional<QString> text = Attribute(name);
        if (!text)
            return absent;
        bool ok = false;
        const double value = text->trimmed().toDouble(&ok);
        if (!ok || value < lowest || value > highest)
            Fail(LoadString(IDS_XTL_BAD_VALUE).arg(name.toString(), *text));
        // Numbers are parsed as double for every type, so an integer attribute loses its fraction:
        // width="320.7" gives 320.
        return static_cast<Number>(value);
    }

    void CheckSpan(REFERENCE_TIME start, REFERENCE_TIME stop) const
    {
        // A stop of -1 means absent and passes. Equal ends are refused too, so a span that has a
        // stop is never empty.
        if (stop >= 0 && stop <= start)
            Fail(LoadString(IDS_XTL_BACKWARDS).arg(m_xml.name().toString()));
    }

    // The defaults in XtlGroup serve as the values of absent attributes, such as 15 frames a
    // second. The type has no such default: a group without one fails.
    XtlGroup ReadGroup()
    {
        XtlGroup group;
        const QString type = Attribute(u"type").value_or(QString()).trimmed();
        if (type.compare(u"video", Qt::CaseInsensitive) == 0 || type.compare(kVideoType, Qt::CaseInsensitive) == 0)
            group.type = XtlGroup::Type::Video;
        else if (type.compare(u"audio", Qt::CaseInsensitive) == 0 || type.compare(kAudioType, Qt::CaseInsensitive) == 0)
            group.type = XtlGroup::Type::Audio;
        else
            Fail(LoadString(IDS_XTL_BAD_TYPE).arg(type));
        group.frameRate = Value(u"framerate", group.frameRate, 0.001, 1000.0);
        group.width = Value(u"width", group.width, 1, 16384);
        group.height = Value(u"height", group.height, 1, 16384);
        group.samplingRate = Value(u"samplingrate", group.samplingRate, 1, 1'000'000);
        ReadLayers(group.layers, group.effects, group.transitions, 0);
        return group;
    }

    // The children of a group or composite: tracks, composites, effects and transitions.
    void ReadLayers(std::vector<XtlLayer>& layers, std::vector<XtlComponent>& effects,
                    std::vector<XtlComponent>& transitions, int depth)
    {
        ForEachChild([&](QStringView child) {
            if (child == u"track") {
                // Counted before the track is read, so the 65th fails before its clips are parsed.
                // Tracks inside composites count as well.
                if (++m_tracks > kMostTimelineTracks)
                    Fail(LoadString(IDS_XTL_TOO_MANY_TRACKS).arg(kMostTimelineTracks));
                layers.push_back(ReadTrack());
            } else if (child == u"composite") {
                // A composite directly in a group is met at depth 0, so 32 nested levels pass and
                // the 33rd, met at depth 32, fails.
                if (depth >= kDeepestComposite)
                    Fail(LoadString(IDS_XTL_TOO_DEEP));
                XtlLayer composite;
                composite.kind = XtlLayer::Kind::Composite;
                // Filled as a local and only then moved into `layers`, so the recursion never
                // works on an element of a vector that may still grow.
                ReadLayers(composite.layers, composite.effects, composite.transitions, depth + 1);
                layers.push_back(std::move(composite));
            } else if (child == u"effect") {
                effects.push_back(ReadComponent());
            } else if (child == u"transition") {
                transitions.push_back(ReadComponent());
            } else {
                return false;
            }
            return true;
        });
    }

    XtlLayer ReadTrack()
    {
        XtlLayer track;
        ForEachChild([&](QStringView child) {
            if (child == u"clip") {
                if (++m_clips > kMostTimelineClips)
                    Fail(LoadString(IDS_XTL_TOO_MANY_CLIPS).arg(kMostTimelineClips));
                track.clips.push_back(ReadClip());
            } else if (child == u"effect") {
                track.effects.push_back(ReadComponent());
            } else if (child == u"transition") {
                track.transitions.push_back(ReadComponent());
            } else {
                return false;
            }
            return true;
        });
        return track;
    }

    XtlClip ReadClip()
    {
        XtlClip clip;
        clip.src = Attribute(u"src").value_or(QString()).trimmed();
        if (clip.src.isEmpty())
            Fail(LoadString(IDS_XTL_NO_SOURCE));
        clip.start = Time(u"start", 0);
        clip.mediaStart = Time(u"mstart", 0);
        clip.mediaStop = Time(u"mstop", -1);
        clip.mediaLength = Time(u"mlength", -1);
        // Checked before the subtraction below, so a media span that is present is above zero.
        CheckSpan(clip.mediaStart, clip.mediaStop);
        // Without a stop the clip lasts as long as the media part it plays.
        const REFERENCE_TIME mediaSpan = clip.mediaStop >= 0 ? clip.mediaStop - clip.mediaStart : -1;
        // With start 10 s, mstart 5 s, mstop 8 s and no stop, the span is 3 s and the clip stops
        // at 13 s. With neither stop nor mstop it stays -1.
        clip.stop = Time(u"stop", mediaSpan >= 0 ? clip.start + mediaSpan : -1);
        CheckSpan(clip.start, clip.stop);
        ForEachChild([&](QStringView child) {
            if (child != u"effect")
                return false;
            clip.effects.push_back(ReadComponent());
            return true;
        });
        return clip;
    }

    // The clsid is kept as written, even when empty; only the times are checked here.
    XtlComponent ReadComponent()
    {
        XtlComponent component;
        component.clsid = Attribute(u"clsid").value_or(QString()).trimmed();
        component.start = Time(u"start", 0);
        component.stop = Time(u"stop", -1);
        CheckSpan(component.start, component.stop);
        ForEachChild([&](QStringView child) {
            if (child != u"param")
                return false;
            component.params.push_back(ReadParam());
            return true;
        });
        return component;
    }

    XtlParam ReadParam()
    {
        XtlParam param;
        param.name = Attribute(u"name").value_or(QString());
        param.value = Attribute(u"value").value_or(QString());
        ForEachChild([&](QStringView child) {
            XtlParamPoint point;
            if (child == u"at")
                point.kind = XtlParamPoint::Kind::At;
            else if (child == u"linear")
                point.kind = XtlParamPoint::Kind::Linear;
            else
                return false;
            point.time = Time(u"time", 0);
            point.value = Attribute(u"value").value_or(QString());
            // Refuses any child and moves the reader past the point's end tag. The point's
            // attributes must be read before this, as they are gone afterwards.
            ForEachChild([](QStringView) { return false; });
            param.points.push_back(std::move(point));
            return true;
        });
        return param;
    }

    QXmlStreamReader m_xml;
    int m_tracks = 0; // of the whole timeline, every group's
    int m_clips = 0;
};

} // namespace

XtlTimeline ReadXtl(const QByteArray& xml)
{
    return XtlParser(xml).Parse();
}

XtlTimeline ReadXtlFile(const QString& path)
{
    QByteArray xml;
    // The limit is passed in bytes, 32 * 1024 * 1024 = 33,554,432, while the message below names
    // it in megabytes.
    switch (const FileStatus status = ReadRegularFile(path, kLargestFileMegabytes * 1024 * 1024, xml)) {
    case FileStatus::Ok:
        return ReadXtl(xml);
    case FileStatus::TooLarge:
        ThrowComException(VFW_E_INVALID_FILE_FORMAT, LoadString(IDS_XTL_TOO_LARGE).arg(kLargestFileMegabytes));
    default:
        ThrowFileFailure(status, path, LoadString(IDS_XTL_CANNOT_OPEN).arg(path));
    }
}
