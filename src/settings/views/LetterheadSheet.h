#pragma once

#include "design/sheet/SheetHost.h"
#include "settings/views/DocumentDefaultsEditor.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

// The letterhead sheet the letters open: "LETTERHEAD" with a close over a
// fresh document defaults editor, 560 × 720 whatever the window. Closing
// saves nothing: it lowers the store's letterhead flag. While a letterhead
// write is out the sheet stays (and says why), so its outcome is seen.
class LetterheadSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 720;

    LetterheadSheet(DocumentDefaultsInputs inputs, QWidget *parent = nullptr);

    DocumentDefaultsEditor *editor() const noexcept { return m_editor; }
    bool refusesClose() const override;

private:
    QPointer<PublishingState> m_state;
    DocumentDefaultsEditor *m_editor = nullptr;
};

} // namespace orvo
