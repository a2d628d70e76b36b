#pragma once

#include "settings/views/DocumentDefaultsEditor.h"

#include <QWidget>

namespace orvo {

// The letterhead sheet the letters open: "LETTERHEAD" with a close over a
// fresh document defaults editor, 560 × 720 whatever the window. Closing
// saves nothing: it lowers the store's letterhead flag.
class LetterheadSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 720;

    LetterheadSheet(DocumentDefaultsInputs inputs, QWidget *parent = nullptr);

    DocumentDefaultsEditor *editor() const noexcept { return m_editor; }

private:
    DocumentDefaultsEditor *m_editor = nullptr;
};

} // namespace orvo
