#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvo {

class OrvoSecondaryButton;

// One listed document as the page reconciles its selection.
struct DocumentsListRow
{
    QUuid id;
    QString title;
    QString facts;
    bool operator==(const DocumentsListRow &) const = default;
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
