#pragma once

#include "design/sheet/SheetHost.h"
#include "samples/views/SamplesComponents.h"
#include "samples/records/SamplesCatalogue.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace orvo {

class SamplesSheetHeading;
class SamplesState;
struct SamplesExposureReview;

// "Member access": which collections of the loaded stock connected members
// may browse. The differences from the loaded flags are saved as the desk's
// plan of exposure writes, one collection at a time; an unconfirmed one is
// resumed with the same requests, a refused one asks for a fresh review.
class SamplesAccessSheet : public QWidget, public SheetLock, public SheetInput
{
    Q_OBJECT

public:
    SamplesAccessSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent = nullptr);

    // The baseline from the loaded stock, every choice as loaded.
    void reloadReview();
    QList<SamplesExposureReview> changes() const;
    bool completed() const noexcept { return m_completed; }
    // 290 plus 100 a collection, at most 640.
    static int sheetHeight(qsizetype collections);

    bool refusesClose() const override;
    bool holdsInput() const override;

    // The console's refusal of writes, followed while the sheet is open.
    void followWorkspace(AppState *app)
    {
        m_writeGate.follow(app, this, [this] { sync(); });
        sync();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildRows();
    void sync();
    bool locked() const;
    void save();

    QPointer<SamplesState> m_desk;
    std::function<void()> m_dismiss;
    SamplesWriteGate m_writeGate;
    QList<SamplesStockUnit> m_baseline;
    QHash<QUuid, bool> m_desired;
    bool m_completed = false;
    SamplesSheetHeading *m_heading = nullptr;
    QLabel *m_partial = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<std::pair<QCheckBox *, QLabel *>> m_rowControls;
    QWidget *m_updated = nullptr;
    QLabel *m_issue = nullptr;
    QAbstractButton *m_reload = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

} // namespace orvo
