/*
 * Binds the method, interpolation and sharpen controls to their settings keys, and prepares the
 * slider's range and the combo box's items before the values are loaded. The sharpen slider and
 * its label are enabled according to the combo box's current item.
 */
#include "ui/options/opt_page_deinterlace.h"

#include "res/resource_ids.h"
#include "res/strings.h"
#include "settings/setting_keys.h"

#include <QComboBox>
#include <QSlider>

namespace {

// "Reduplicate Lines", "Interpolate", "Interpolate And Sharpen", one a line.
constexpr UINT IDS_INTERPOLATIONS = 200;

// The item data of "Interpolate And Sharpen": each item carries its place in the list.
constexpr int kSharpenInterpolation = 2;
// The sharpen levels.
constexpr int kSharpenMin = 1;
constexpr int kSharpenMax = 5;

} // namespace

COptPageDeInterlace::COptPageDeInterlace() : COptPage(IDD_OPT_DEINTERLACE)
{
    using namespace SettingKeys;
    // Base 1 makes the first button stand for 1, the second for 2.
    AddRadioGroup(IDC_METHOD_ODD, IDC_METHOD_DOUBLE_EVEN, 1, DeinterlaceMethod.section, DeinterlaceMethod.key,
                  DeinterlaceMethod.Default());
    AddBinding(IDC_INTERPOLATE, BIND_COMBO_DATA, DeinterlaceInterpolate.section, DeinterlaceInterpolate.key,
               DeinterlaceInterpolate.Default());
    AddBinding(IDC_SHARPEN, BIND_SLIDER, DeinterlaceSharpen.section, DeinterlaceSharpen.key, DeinterlaceSharpen.Default());

    // The handler asks the combo box and not the stored setting, so the controls follow a choice
    // that is not yet saved.
    for (const UINT id : { UINT(IDC_SHARPEN), UINT(IDC_SHARPEN_LABEL) })
        m_commands.OnUpdate(id, [this](CCmdUI* ui) { ui->Enable(IsSharpening()); });
}

void COptPageDeInterlace::InitControls()
{
    if (auto* sharpen = qobject_cast<QSlider*>(GetDlgItem(IDC_SHARPEN))) {
        sharpen->setRange(kSharpenMin, kSharpenMax);
        sharpen->setTickInterval(1);
    }
    if (auto* interpolations = qobject_cast<QComboBox*>(GetDlgItem(IDC_INTERPOLATE))) {
        const QStringList names = LoadString(IDS_INTERPOLATIONS).split(u'\n');
        // The binding looks items up by their data, so the order of the lines fixes the stored
        // numbers: the third line is 2.
        for (int i = 0; i < names.size(); ++i)
            interpolations->addItem(names[i], i);
    }
}

bool COptPageDeInterlace::IsSharpening() const
{
    const auto* interpolations = qobject_cast<const QComboBox*>(GetDlgItem(IDC_INTERPOLATE));
    return interpolations && interpolations->currentData() == QVariant(kSharpenInterpolation);
}
