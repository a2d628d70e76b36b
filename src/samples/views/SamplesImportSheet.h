#pragma once

#include "design/sheet/SheetHost.h"
#include "samples/views/SamplesComponents.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {
class ElidedLabel;

class SamplesImport;
class SamplesSheetHeading;
class SamplesState;

// "Import inventory": one CSV file chosen, its rows reviewed against the
// whole inventory, then the ready rows created one after another through the
// desk. The sheet owns its import for its whole life, which keeps the
// desk's inventory sheet marked open meanwhile. A creator draft left on the
// desk keeps the file buttons off, with the reason and a way to resume or
// discard it.
class SamplesImportSheet : public QWidget, public SheetLock, public SheetInput
{
    Q_OBJECT

public:
    SamplesImportSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent = nullptr);
    ~SamplesImportSheet() override;

    SamplesImport &import() const { return *m_import; }
    // The file the operator picked (empty: the dialog was cancelled).
    void fileChosen(const QString &path);
    void setFileChooser(std::function<QString(QWidget *)> chooser) { m_chooseFile = std::move(chooser); }

    bool refusesClose() const override;
    bool holdsInput() const override;
    // The console's refusal of writes, followed while the sheet is open.
    void followWorkspace(AppState *app)
    {
        m_writeGate.follow(app, this, [this] { sync(); });
        sync();
    }

private:
    void sync();
    void rebuildRows();
    void choose();

    QPointer<SamplesState> m_desk;
    std::function<void()> m_dismiss;
    SamplesWriteGate m_writeGate;
    std::function<QString(QWidget *)> m_chooseFile;
    std::unique_ptr<SamplesImport> m_import;
    SamplesSheetHeading *m_heading = nullptr;
    QWidget *m_empty = nullptr;
    QAbstractButton *m_chooseFirst = nullptr;
    QWidget *m_chosen = nullptr;
    ElidedLabel *m_filename = nullptr;
    QAbstractButton *m_chooseAnother = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_review = nullptr;
    QLabel *m_summary = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_recorded = nullptr;
    QWidget *m_draftBox = nullptr;
    QLabel *m_draftReason = nullptr;
    QAbstractButton *m_resume = nullptr;
    QAbstractButton *m_discardDraft = nullptr;
    QLabel *m_issue = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_run = nullptr;
    QStringList m_shownRows;
};

} // namespace orvo
