#pragma once
// The View page of the options: how the video is scaled in its window.

#include "ui/options/opt_page.h"

class COptPageView : public COptPage {
    Q_OBJECT

public:
    COptPageView();
};
