/*
 * Looks up each needed element in GStreamer, accepts the alternative where the first is absent,
 * and condenses the result into a version string that is empty when anything is missing.
 */
#include "platform/media/runtime_parts.h"

#include "platform/media/media_runtime.h"

#include <gst/gst.h>

namespace {

constexpr char kCompleteVersion[] = "4.08.00.0400";

bool CanMake(const MediaElement& element)
{
    // A need without an alternative carries a null factory here, which counts as unavailable.
    if (!element.factory)
        return false;
    GstElementFactory* factory = gst_element_factory_find(element.factory);
    if (!factory)
        return false;
    // The lookup returned a reference of our own.
    gst_object_unref(factory);
    return true;
}

} // namespace

QList<MediaElement> MissingMediaElements(std::span<const MediaNeed> needs)
{
    const bool running = InitializeMediaRuntime();
    QList<MediaElement> missing;
    for (const MediaNeed& need : needs) {
        if (!running || (!CanMake(need.element) && !CanMake(need.alternative)))
            missing.append(need.element);
    }
    return missing;
}

QString MediaRuntimeVersionValue(std::span<const MediaNeed> needs)
{
    return MissingMediaElements(needs).isEmpty() ? QString::fromLatin1(kCompleteVersion) : QString();
}
