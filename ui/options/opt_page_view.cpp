/*
 * Binds one radio group to the video scale key, its first button standing for 0.
 */
#include "ui/options/opt_page_view.h"

#include "res/resource_ids.h"
#include "settings/setting_keys.h"

COptPageView::COptPageView() : COptPage(IDD_OPT_VIEW)
{
    const CSettingKey& scale = SettingKeys::VideoScale;
    AddRadioGroup(IDC_SCALE_ORIGINAL, IDC_SCALE_BEST_FIT, 0, scale.section, scale.key, scale.Default());
}
