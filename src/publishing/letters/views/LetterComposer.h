#pragma once

#include "appstate/TenantContext.h"
#include "design/document/ComposerFrame.h"
#include "design/sheet/SheetHost.h"
#include "publishing/letters/views/LetterBearerSection.h"
#include "publishing/records/LetterRecords.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace orvo {

class AppState;
class DeskButtonChrome;
class LetterLivePreview;
class LORDateField;
class LORLabeledField;
class OrvoSecondaryButton;
class PublishingState;

// The sheet that issues a new letter or amends an issued one. Every input
// writes the store's draft, the live preview follows it, and every action
// is a call on the store, which validates, writes and closes the sheet; a
// failure leaves every input as typed with the reason in the footer. In a
// Story's documents (contextual) it fills the space it is given.
class LetterComposer final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT
public:
    LetterComposer(PublishingState &state, TenantContext context, AppState *app, KeepInDirectoryMaker keepInDirectory,
                   QWidget *parent = nullptr);
    ~LetterComposer() override;

    static constexpr char kExpiredOnIssueText[] =
        "The validity date has passed: this letter will be issued as expired.";

    bool holdsInput() const override;
    bool refusesClose() const override;

    LORSheetMode mode() const { return m_mode; }
    QString titleText() const;
    QString statusText() const;
    DeskButtonChrome *primaryButton() const { return m_primary; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    // The two answers a lost new letter with a matching letter waits on.
    OrvoSecondaryButton *keepMatchingButton() const { return m_keepMatching; }
    OrvoSecondaryButton *issueAnotherButton() const { return m_issueAnother; }
    QToolButton *closeButton() const { return m_close; }
    LetterBearerSection *bearer() const { return m_bearer; }
    LORLabeledField *field(const QString &label) const;
    LORDateField *validUntil() const { return m_validUntil; }
    LORDateField *shootDate() const { return m_shootDate; }
    QPlainTextEdit *body() const { return m_body; }
    LetterLivePreview *livePreview() const { return m_preview; }
    QStringList noticeTexts() const;
    QWidget *discardCard() const { return m_discard; }
    OrvoSecondaryButton *keepEditingButton() const { return m_keepEditing; }
    DeskButtonChrome *discardButton() const { return m_discardButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildPreview();
    void refresh();
    bool readOnly() const;
    bool contextual() const;
    std::optional<QString> issuedOn() const;

    PublishingState &m_state;
    // The store as the composer goes: a composer dropped for later deletion
    // (a Story's document page) may outlive the store it showed.
    QPointer<PublishingState> m_heldState;
    TenantContext m_context;
    QPointer<AppState> m_app;
    KeepInDirectoryMaker m_keepMaker;
    LORSheetMode m_mode;
    ComposerFrame m_frame;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QWidget *m_signatureNotice = nullptr;
    QWidget *m_circulationNotice = nullptr;
    LetterBearerSection *m_bearer = nullptr;
    QList<LORLabeledField *> m_fields;
    LORDateField *m_shootDate = nullptr;
    LORDateField *m_validUntil = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLabel *m_mismatch = nullptr;
    LetterLivePreview *m_preview = nullptr;
    QLabel *m_status = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoSecondaryButton *m_keepMatching = nullptr;
    OrvoSecondaryButton *m_issueAnother = nullptr;
    DeskButtonChrome *m_primary = nullptr;
    QWidget *m_discard = nullptr;
    OrvoSecondaryButton *m_keepEditing = nullptr;
    DeskButtonChrome *m_discardButton = nullptr;
};

} // namespace orvo
