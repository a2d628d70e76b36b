#pragma once

// One CSV import into the showroom's catalogue, as the import sheet drives
// it: the chosen file read and parsed, its rows reviewed against the whole
// inventory, then the ready rows created one after another through the
// desk's own step-wise create. A row that does not complete pauses the run
// ("retry"); the next run resumes it under the same ids and confirmed steps.

#include "samples/import/SamplesImportReview.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class SamplesState;

class SamplesImport final : public QObject
{
    Q_OBJECT

public:
    explicit SamplesImport(SamplesState &desk, QObject *parent = nullptr);
    ~SamplesImport() override;

    const QList<SamplesImportRow> &rows() const noexcept { return m_rows; }
    const QString &filename() const noexcept { return m_filename; }
    const std::optional<QString> &issue() const noexcept { return m_issue; }
    bool loading() const noexcept { return m_loading; }
    bool running() const noexcept { return m_running; }
    // Reviewing, running, or the desk holds inventory work not yet confirmed.
    bool locked() const;
    // Rows "ready" or "retry".
    int readyCount() const;
    int importedCount() const;
    // Why no file can be chosen now: a creator draft waits on the desk (left
    // by the create sheet or by a paused row), to be resumed or discarded.
    std::optional<QString> fileBlocker() const;
    bool canChooseFile() const;

    // Reads the file (at most the cap plus one byte), parses and reviews it.
    QCoro::Task<void> chooseFile(QString path);
    // Loads every stock page, then reviews `records` against them.
    QCoro::Task<void> review(QList<SamplesCsvRecord> records);
    // Creates the ready and retry rows in order; stops at the first that
    // does not complete.
    QCoro::Task<void> runImport();

signals:
    void changed();

private:
    void stop(std::optional<QString> issue);
    qsizetype nextRow(qsizetype from) const;
    bool heldDraftIsOurs() const;

    QPointer<SamplesState> m_desk;
    QList<SamplesImportRow> m_rows;
    QString m_filename;
    std::optional<QString> m_issue;
    bool m_loading = false;
    bool m_running = false;
    // New destinations this import wrote: later rows skip those steps.
    QSet<QUuid> m_createdBrands;
    QSet<QUuid> m_createdCollections;
};

} // namespace orvo
