#pragma once
// The options sheet: a modal property sheet with a fixed frame, captioned "Options".

#include "ui/prop_sheet_ext.h"

class COptSheet : public CPropSheetExt {
    Q_OBJECT

public:
    explicit COptSheet(QWidget* parent = nullptr);
};
