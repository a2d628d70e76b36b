#pragma once

#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;

namespace orvo {

class CsvImportReviewPage;
class CsvImportWizardModel;
class DirectoryState;
class DeskButtonChrome;

// The CSV import wizard: a header with the step and its indicator, the step's
// content, and a footer with back and forward. The file panels are
// injectable so tests can answer them. While the import runs the sheet
// stays open: its outcome is still to be shown.
class CsvImportWizardView final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    struct FilePanels
    {
        // The chosen file's path; none when cancelled.
        std::function<std::optional<QString>(QWidget *parent)> chooseCsv;
        // Where to save the template; none when cancelled.
        std::function<std::optional<QString>(QWidget *parent)> chooseTemplateTarget;
    };
    static FilePanels standardFilePanels();

    CsvImportWizardView(DirectoryState &store, QUuid tenantId, FilePanels panels, QWidget *parent = nullptr);
    ~CsvImportWizardView() override;

    CsvImportWizardModel &model() const { return *m_model; }
    CsvImportReviewPage *reviewPage() const { return m_reviewPage; }
    bool refusesClose() const override;

    // The steps' own actions, also what their buttons do.
    void chooseFile();
    void saveTemplate();

signals:
    void dismissRequested();

private:
    void sync();
    void syncMapping();
    void syncPreview();
    void syncSummary();

    CsvImportWizardModel *m_model = nullptr;
    FilePanels m_panels;
    QLabel *m_title = nullptr;
    QWidget *m_indicator = nullptr;
    QStackedWidget *m_pages = nullptr;
    DeskButtonChrome *m_back = nullptr;
    DeskButtonChrome *m_forward = nullptr;
    // The header's close: it says why it does not close while the import runs.
    QWidget *m_close = nullptr;
    // File step.
    QLabel *m_parseError = nullptr;
    QLabel *m_templateNote = nullptr;
    QWidget *m_reading = nullptr;
    // Mapping step.
    QLabel *m_mappingInfo = nullptr;
    QWidget *m_mappingRows = nullptr;
    QLabel *m_unmappedNote = nullptr;
    int m_mappingGeneration = -1;
    QLabel *m_longRowsNote = nullptr;
    // Review step.
    CsvImportReviewPage *m_reviewPage = nullptr;
    // Importing and summary steps.
    QLabel *m_creating = nullptr;
    QLabel *m_avatarLine = nullptr;
    QWidget *m_summary = nullptr;
};

} // namespace orvo
