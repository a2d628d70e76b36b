#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace orvo {

class OrvoSecondaryButton;

// One row of a documents list as the placeholder list shows it.
struct DocumentsListRow
{
    QUuid id;
    QString title;
    QString facts;
    bool operator==(const DocumentsListRow &) const = default;
};

// The list of the shown kind: a plain list of titles, selection in the store.
class PublishingDocumentsList final : public QWidget
{
    Q_OBJECT

public:
    explicit PublishingDocumentsList(QWidget *parent = nullptr);

    void setRows(const QList<DocumentsListRow> &rows, const std::optional<QUuid> &selected);
    QListWidget *list() const { return m_list; }

signals:
    void picked(QUuid id);

private:
    QListWidget *m_list = nullptr;
    bool m_filling = false;
};

// The selected document's column: its title and facts, or a no-selection line.
class PublishingDocumentsDetail final : public QWidget
{
    Q_OBJECT

public:
    explicit PublishingDocumentsDetail(QWidget *parent = nullptr);
    void show(const std::optional<DocumentsListRow> &row);
    QString titleText() const;

private:
    QLabel *m_title = nullptr;
    QLabel *m_facts = nullptr;
};

// What stands in for an empty list: its error with Retry, a busy bar, or the
// empty line with, for current call sheets, the way to the past ones.
class PublishingDocumentsEmptyState final : public QWidget
{
    Q_OBJECT

public:
    explicit PublishingDocumentsEmptyState(QWidget *parent = nullptr);

    void showError(const QString &text);
    void showBusy();
    // `pastCount` above 0 offers "View N past call sheet(s)".
    void showEmpty(const QString &symbol, const QString &text, int pastCount);

    QString text() const;
    QPushButton *retryButton() const { return m_retry; }
    OrvoSecondaryButton *pastButton() const { return m_past; }
    bool isBusy() const;

signals:
    void retry();
    void viewPast();

private:
    QLabel *m_symbol = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
    QProgressBar *m_busy = nullptr;
    OrvoSecondaryButton *m_past = nullptr;
};

} // namespace orvo
