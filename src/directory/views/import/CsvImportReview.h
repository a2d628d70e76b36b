#pragma once

#include "directory/DirectoryStateTypes.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QListView;

namespace orvo {

class CsvImportWizardModel;
class DirectoryState;

// The review's rows as a list model over the store's previews, in their
// order: a new list of previews resets it, a changed row (its tick, its
// class after a check) updates only that row, so a tick costs one row
// whatever the file's size.
class CsvImportReviewModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        EmailRole = Qt::UserRole + 1,
        // The talent type in words, or the organisation; TalentRole tells which.
        TagRole,
        TalentRole,
        ClassRole,
        // The matched contact or member, or why an invalid row cannot be imported.
        NoteRole,
        InvalidRole,
    };

    explicit CsvImportReviewModel(DirectoryState &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Follows the store's previews.
    void sync();
    // Rises whenever the classes may have changed (a new list or a new class).
    quint64 classesVersion() const noexcept { return m_classesVersion; }

private:
    struct Shown
    {
        QUuid id;
        bool include = false;
        int classification = 0;
        size_t notes = 0;
    };
    static Shown shownOf(const ImportRowPreview &preview);

    QPointer<DirectoryState> m_store;
    QList<Shown> m_shown;
    quint64 m_classesVersion = 0;
};

// The review step: "Classifying rows...", or what stopped the check with a
// way to ask again, or the counts bar and the list of rows with their boxes.
class CsvImportReviewPage final : public QWidget
{
    Q_OBJECT

public:
    CsvImportReviewPage(CsvImportWizardModel &wizard, QWidget *parent = nullptr);

    void sync();

    QListView *listView() const { return m_list; }
    CsvImportReviewModel *rowModel() const { return m_model; }
    QAbstractButton *retryButton() const { return m_retry; }
    QLabel *noticeLine() const { return m_notice; }
    // Where row `row`'s box is, in the list's viewport.
    QRect tickRect(int row) const;

private:
    void rebuildCounts();

    CsvImportWizardModel &m_wizard;
    CsvImportReviewModel *m_model = nullptr;
    QWidget *m_classifying = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_failedText = nullptr;
    QAbstractButton *m_retry = nullptr;
    QWidget *m_review = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_counts = nullptr;
    QListView *m_list = nullptr;
    quint64 m_countsShown = ~quint64(0);
};

} // namespace orvo
