/*
 * Walks each group's layers, composites included, and settles the source path of every clip in
 * place. A file that is found has its path made absolute, so later steps do not depend on the
 * current folder.
 */
#include "graph/timeline/xtl_sources.h"

#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "res/strings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The last component of a path written with either kind of separator ("C:\v\jump.avi").
QString FileNameOf(const QString& source)
{
    const qsizetype separator = std::max(source.lastIndexOf(u'/'), source.lastIndexOf(u'\\'));
    return source.mid(separator + 1);
}

void ValidateClip(XtlClip& clip, const QDir& folder, LONG flags)
{
    // A relative source is resolved against the timeline's folder; an absolute one ignores it.
    const QFileInfo source(folder, clip.src);
    if (source.isFile()) {
        clip.src = source.absoluteFilePath();
        return;
    }
    if (flags & SFN_VALIDATEF_REPLACE) {
        const QString name = FileNameOf(clip.src);
        const QFileInfo beside(folder, name);
        // A source ending in a separator gives an empty name, which would otherwise stand for the
        // folder itself.
        if (!name.isEmpty() && beside.isFile()) {
            clip.src = beside.absoluteFilePath();
            return;
        }
    }
    // Without the check flag a missing source keeps its path as written.
    if (flags & SFN_VALIDATEF_CHECK)
        ThrowComException(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), LoadString(IDS_XTL_SOURCE_MISSING).arg(clip.src));
}

void ValidateLayers(std::vector<XtlLayer>& layers, const QDir& folder, LONG flags)
{
    for (XtlLayer& layer : layers) {
        for (XtlClip& clip : layer.clips)
            ValidateClip(clip, folder, flags);
        ValidateLayers(layer.layers, folder, flags);
    }
}

} // namespace

void ValidateSourceNames(XtlTimeline& timeline, const QString& timelineFolder, LONG flags)
{
    const QDir folder(timelineFolder);
    for (XtlGroup& group : timeline.groups)
        ValidateLayers(group.layers, folder, flags);
}
