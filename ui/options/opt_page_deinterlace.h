#pragma once
// The Deinterlace page of the options: the method, the interpolation of the missing lines
// and, for "Interpolate And Sharpen" only, the sharpen level.

#include "ui/options/opt_page.h"

class COptPageDeInterlace : public COptPage {
    Q_OBJECT

public:
    COptPageDeInterlace();

protected:
    // The trackbar's range and the interpolations of the list.
    void InitControls() override;

private:
    // True while the interpolation chosen is the one that sharpens.
    bool IsSharpening() const;
};
