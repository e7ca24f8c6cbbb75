#include "graph/rate_clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

struct RateClock {
    GstClock parent;
    GstClock* inner;
    std::atomic<int> percent;
    // Guards `waits`: the system clock's wait of each entry, so an unschedule reaches it.
    GMutex lock;
    GHashTable* waits;
};

struct RateClockClass {
    GstClockClass parent_class;
};

GstClockClass* g_parentClass = nullptr;

RateClock* Cast(gpointer clock) { return reinterpret_cast<RateClock*>(clock); }

GstClockTime ToInner(RateClock* self, GstClockTime time) { return gst_util_uint64_scale_int(time, 100, self->percent); }

GstClockTime GetInternalTime(GstClock* clock)
{
    RateClock* self = Cast(clock);
    return gst_util_uint64_scale_int(gst_clock_get_time(self->inner), self->percent, 100);
}

GstClockReturn Wait(GstClock* clock, GstClockEntry* entry, GstClockTimeDiff* jitter)
{
    RateClock* self = Cast(clock);
    GstClockID innerId = gst_clock_new_single_shot_id(self->inner, ToInner(self, GST_CLOCK_ENTRY_TIME(entry)));
    g_mutex_lock(&self->lock);
    if (GST_CLOCK_ENTRY_STATUS(entry) == GST_CLOCK_UNSCHEDULED) {
        g_mutex_unlock(&self->lock);
        gst_clock_id_unref(innerId);
        return GST_CLOCK_UNSCHEDULED;
    }
    g_hash_table_insert(self->waits, entry, innerId);
    g_mutex_unlock(&self->lock);

    GstClockTimeDiff innerJitter = 0;
    const GstClockReturn result = gst_clock_id_wait(innerId, &innerJitter);

    g_mutex_lock(&self->lock);
    g_hash_table_remove(self->waits, entry);
    g_mutex_unlock(&self->lock);
    gst_clock_id_unref(innerId);
    if (jitter)
        *jitter = innerJitter * self->percent / 100;
    return result;
}

void Unschedule(GstClock* clock, GstClockEntry* entry)
{
    RateClock* self = Cast(clock);
    g_mutex_lock(&self->lock);
    GST_CLOCK_ENTRY_STATUS(entry) = GST_CLOCK_UNSCHEDULED;
    if (auto innerId = static_cast<GstClockID>(g_hash_table_lookup(self->waits, entry)))
        gst_clock_id_unschedule(innerId);
    g_mutex_unlock(&self->lock);
}

void Finalize(GObject* object)
{
    RateClock* self = Cast(object);
    g_hash_table_unref(self->waits);
    g_mutex_clear(&self->lock);
    gst_object_unref(self->inner);
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

void ClassInit(gpointer klass, gpointer)
{
    g_parentClass = static_cast<GstClockClass*>(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstClockClass* clockClass = GST_CLOCK_CLASS(klass);
    clockClass->get_internal_time = GetInternalTime;
    clockClass->wait = Wait;
    clockClass->unschedule = Unschedule;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    RateClock* self = Cast(instance);
    self->inner = gst_system_clock_obtain();
    self->percent = 100;
    g_mutex_init(&self->lock);
    self->waits = g_hash_table_new(nullptr, nullptr);
}

GType RateClockType()
{
    static const GType type = g_type_register_static_simple(GST_TYPE_CLOCK, "BrantlowRateClock", sizeof(RateClockClass),
        ClassInit, sizeof(RateClock), InstanceInit, GTypeFlags(0));
    return type;
}

} // namespace

CRateClock::CRateClock(double rate)
    : m_clock(GST_CLOCK(g_object_new(RateClockType(), "name", "rate-clock", nullptr)))
{
    gst_object_ref_sink(m_clock);
    SetRate(rate);
}

CRateClock::~CRateClock() { gst_object_unref(m_clock); }

void CRateClock::SetRate(double rate)
{
    if (rate <= 0)
        return;
    // At least one hundredth: a clock that stands still would wait for ever.
    Cast(m_clock)->percent = std::max(1, int(std::trunc(rate * 100)));
}

double CRateClock::GetRate() const { return Cast(m_clock)->percent * 0.01; }
