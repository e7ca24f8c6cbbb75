/*
 * Picks the German or English text by the thread locale, anew at each call.
 */
#include "res/res_text.h"

#include "platform/locale/locale.h"

QString CResText::Get() const
{
    if (german && IsGermanLocale(GetThreadLocale()))
        return QString::fromUtf8(german);
    return QString::fromUtf8(english);
}
