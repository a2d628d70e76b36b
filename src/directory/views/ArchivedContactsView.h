#pragma once

#include "directory/records/LegacyContact.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class DirectoryState;
class DirectoryScreenState;
class OrvoCompactButton;
class EditorialFormHeader;

// The sheet of archived workspace contacts: a search on the server (at most
// 500 answers, typing debounced by 0.2 seconds), one row per contact with
// "[ RESTORE ]", one restore at a time; a restored contact leaves the list
// because the list is read again. A newer search always wins.
class ArchivedContactsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 kLimit = 500;
    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    ArchivedContactsView(DirectoryState &state, bool readOnly, std::function<void()> close, QWidget *parent = nullptr);
    ~ArchivedContactsView() override;

    // The debounce's wait (tests make it immediate).
    void setWait(Wait wait) { m_wait = std::move(wait); }

    const QString &query() const noexcept { return m_query; }
    const std::optional<QList<LegacyContact>> &contacts() const noexcept { return m_contacts; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    int revision() const noexcept { return m_revision; }
    const std::optional<QUuid> &restoring() const noexcept { return m_restoring; }

    QLineEdit *searchField() const { return m_search; }
    EditorialFormHeader *header() const { return m_header; }
    QLabel *errorLabel() const { return m_errorText; }
    OrvoCompactButton *retryButton() const { return m_retry; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *limitLabel() const { return m_limit; }
    QList<OrvoCompactButton *> restoreButtons() const;

    void setQuery(const QString &query);
    void retry();
    void restore(const LegacyContact &contact);

signals:
    // After each change of what the sheet shows.
    void stateChanged();

private:
    void reload();
    static QCoro::Task<void> loadBody(QPointer<ArchivedContactsView> self, QString query, quint64 generation);
    static QCoro::Task<void> restoreBody(QPointer<ArchivedContactsView> self, LegacyContact contact);
    void render();

    QPointer<DirectoryState> m_state;
    DirectoryScreenState *m_screen = nullptr;
    bool m_readOnly;
    std::function<void()> m_close;
    Wait m_wait;

    QString m_query;
    std::optional<QList<LegacyContact>> m_contacts;
    std::optional<QString> m_error;
    int m_revision = 0;
    std::optional<QUuid> m_restoring;
    quint64 m_generation = 0;

    EditorialFormHeader *m_header = nullptr;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_content = nullptr;
    QLabel *m_errorText = nullptr;
    OrvoCompactButton *m_retry = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_limit = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};

} // namespace orvo
