#pragma once

// The CSV import wizard without widgets: the file, its columns and their
// mapping, the step, and the run. Rows, their classes and ticks, the running
// flags and the summary live in the Directory store.

#include "directory/csv/CsvColumns.h"
#include "directory/csv/CsvText.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class DirectoryState;

enum class CSVImportStep { fileSelect = 0, mapping = 1, preview = 2, execute = 3, summary = 4 };

QString csvImportStepTitle(CSVImportStep step);

class CsvImportWizardModel final : public QObject
{
    Q_OBJECT

public:
    CsvImportWizardModel(DirectoryState &store, QUuid tenantId, QObject *parent = nullptr);
    ~CsvImportWizardModel() override;

    DirectoryState *store() const { return m_store.data(); }
    CSVImportStep step() const noexcept { return m_step; }
    const std::optional<QString> &filename() const noexcept { return m_filename; }
    const std::optional<QString> &parseError() const noexcept { return m_parseError; }
    const QStringList &rawHeaders() const noexcept { return m_rawHeaders; }
    const QList<QStringList> &rawRows() const noexcept { return m_rawRows; }
    // The file's lines of each data row, in step with rawRows().
    const QList<csv::CsvRowLines> &rawRowLines() const noexcept { return m_rawRowLines; }
    // Rows with more cells than the header has columns (those cells have no
    // field to go to), and the file's line of the first.
    struct LongRows
    {
        qsizetype count = 0;
        int firstLine = 0;
    };
    LongRows longRows() const;
    const csv::ColumnMapping &columnMapping() const noexcept { return m_columnMapping; }
    const std::optional<QString> &avatarProgress() const noexcept { return m_avatarProgress; }
    // True while a chosen file is read and parsed off the GUI thread.
    bool reading() const noexcept { return m_reading; }
    bool hasNameMapping() const { return csv::hasNameMapping(m_columnMapping); }
    // Ticked previews; the import button's figure.
    int includedCount() const;
    bool canImport() const;
    // "[ IMPORT 1 CONTACT ]", "[ IMPORT 12 CONTACTS ]".
    QString importButtonText() const;

    // Reads the file off the GUI thread; on success the mapping step follows.
    QCoro::Task<void> readCsvFile(QString path);
    // -1 leaves the field unmapped.
    void setColumn(const QString &key, int column);
    // Builds the rows, hands them to the store, shows the review and starts
    // the classification.
    void buildImportRows();
    void goBack();
    // The review's check asked again after it failed.
    void retryClassification();
    // Back from mapping and review; from the summary only when the import's
    // outcome was unclear, to the rows as they were checked again.
    bool canGoBack() const;
    // Moves to the importing step and starts the run; refused while the store
    // already imports.
    void startImport();
    // The run itself: the import, then the photos, then the summary step.
    QCoro::Task<void> runImport();
    // Resets the store's import and asks the host to close.
    void closeWizard();
    bool isClosed() const noexcept { return m_closed; }

signals:
    void changed();
    void dismissRequested();

private:
    void setStep(CSVImportStep step);
    void syncAvatarProgress();

    QPointer<DirectoryState> m_store;
    QUuid m_tenantId;
    CSVImportStep m_step = CSVImportStep::fileSelect;
    std::optional<QString> m_filename;
    std::optional<QString> m_parseError;
    QStringList m_rawHeaders;
    QChar m_delimiter;
    QList<QStringList> m_rawRows;
    QList<csv::CsvRowLines> m_rawRowLines;
    csv::ColumnMapping m_columnMapping;
    std::optional<QString> m_avatarProgress;
    bool m_reading = false;
    bool m_runningPhotos = false;
    bool m_closed = false;
    qint64 m_readStamp = 0;
};

} // namespace orvo
