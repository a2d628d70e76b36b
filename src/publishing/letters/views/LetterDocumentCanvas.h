#pragma once

#include "platform/async/TaskSlot.h"
#include "publishing/records/LetterRecords.h"

#include <QByteArray>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QStackedLayout;

namespace orvo {

class LORPDFPreview;
class PublishingState;

// An issued letter's stored PDF: fetched again when the letter, its stored
// path or update time change, after every render and as rendering starts
// or ends; a shown document stays through a render. Only the latest fetch
// applies, and only while its letter is selected or being amended.
class LetterDocumentCanvas final : public QWidget
{
    Q_OBJECT
public:
    LetterDocumentCanvas(PublishingState &state, int minHeight, QWidget *parent = nullptr);

    void setLetter(const VerifyCredential &letter);
    // Re-reads the store; fetches when the key changed.
    void refresh();

    QString key() const;
    bool hasDocument() const { return m_data.has_value(); }
    bool isLoading() const { return m_loading; }
    // The shown caption ("Not built", "Loading…", …); empty while a PDF shows.
    QString caption() const;
    LORPDFPreview *preview() const { return m_preview; }

signals:
    void documentChanged();

private:
    void fetch();
    void apply(const std::optional<QByteArray> &data);
    void showState();

    PublishingState &m_state;
    std::optional<VerifyCredential> m_letter;
    std::optional<QByteArray> m_data;
    QUuid m_revision = QUuid::createUuid();
    bool m_loading = false;
    QString m_key;
    qint64 m_run = 0;
    QStackedLayout *m_stack;
    LORPDFPreview *m_preview;
    QWidget *m_busy;
    QLabel *m_busyCaption;
    QWidget *m_empty;
    TaskSlot m_fetch;
};

} // namespace orvo
