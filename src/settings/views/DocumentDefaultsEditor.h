#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QVBoxLayout;

namespace orvo {

class AppState;
class CachedRemoteImage;
class CallSheetSetupPreview;
class LORLabeledField;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class PublishingState;
class SettingsGroup;
class SettingsState;
class TovelImageCache;

// What the document defaults editor works on: the workspace's one Publishing
// store (Settings and the letters edit one set of defaults), the settings
// store, the application state its button runs go through, and the widths
// of its layout.
struct DocumentDefaultsInputs
{
    PublishingState *state = nullptr;
    SettingsState *settings = nullptr;
    AppState *appState = nullptr;
    std::function<TenantContext()> context;
    std::function<TovelImageCache *()> images;
    bool showsPreview = true;
    int overviewWidth = 1100;
    int previewWidth = 420;
    int alongsideWidth = 980;
    // Asks for a signature image file; none when the operator cancels.
    std::function<std::optional<QString>(QWidget *parent)> chooseSignatureFile;
};

// The largest signature image accepted (2 MB).
inline constexpr qint64 kSignatureLimit = 2 * 1024 * 1024;

// The letterhead and letter defaults over the Publishing store's drafts: the
// signatory, the signature image, the footer and the letters' sender, with
// the sample call sheet beside or below. It holds no data of its own, so
// unsaved drafts outlive it.
class DocumentDefaultsEditor final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    // Edits not yet saved: the window's close asks before they go.
    bool holdsInput() const override { return hasChanges(); }
    // The parts the editor shows in its card, by the store's state.
    enum class Content { firstLoad, stale, unavailable, callSheets, letters };

    DocumentDefaultsEditor(DocumentDefaultsInputs inputs, QWidget *parent = nullptr);
    ~DocumentDefaultsEditor() override;

    Content content() const noexcept { return m_content; }
    bool previewAlongside() const noexcept { return m_alongside; }
    bool previewShown() const;
    // Checks a chosen file and starts its upload; the failure shows in the
    // action bar.
    void uploadSignatureFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void rebuildBody();
    void syncLayout();
    void syncFields();
    void syncSignature();
    void syncActionBar();
    bool hasChanges() const;
    bool canEdit() const;
    // Why changes are refused now (read-only workspace, paused session); none while they may be made.
    std::optional<QString> writeRefusal() const;
    // Reads the defaults again (the stale and unavailable views').
    OrvoSecondaryButton *retryButton(QWidget *parent);
    QWidget *staleView();
    QWidget *unavailableView();
    QWidget *signatorySection();
    QWidget *signatureSection();
    QWidget *footerSection();
    QWidget *sendingSection();
    void chooseSignature();

    DocumentDefaultsInputs m_inputs;
    QPointer<PublishingState> m_state;
    Content m_content = Content::firstLoad;
    bool m_built = false;
    bool m_alongside = false;
    int m_signatureImageAttempt = 0;
    bool m_signatureImageAnswered = false;
    std::optional<QUuid> m_startedFor;
    // A chosen file refused before anything was sent.
    std::optional<QString> m_fileError;

    QLabel *m_readOnlyLine = nullptr;
    QBoxLayout *m_formRow = nullptr;
    SettingsGroup *m_group = nullptr;
    QWidget *m_body = nullptr;
    CallSheetSetupPreview *m_preview = nullptr;
    QWidget *m_actionDivider = nullptr;
    QWidget *m_actionBar = nullptr;
    QLabel *m_message = nullptr;
    OrvoPrimaryButton *m_save = nullptr;

    // The body's parts, while shown.
    LORLabeledField *m_signatoryName = nullptr;
    LORLabeledField *m_signatoryTitle = nullptr;
    QPlainTextEdit *m_footer = nullptr;
    LORLabeledField *m_sender = nullptr;
    QLabel *m_sendingNote = nullptr;
    // The signature's places, one shown at a time: loading, the text, the
    // picture on paper, the picture that failed. Hidden ones take no room.
    QList<QWidget *> m_signaturePages;
    QLabel *m_signatureText = nullptr;
    CachedRemoteImage *m_signatureImage = nullptr;
    QWidget *m_signatureImageFailed = nullptr;
    OrvoSecondaryButton *m_upload = nullptr;
    OrvoSecondaryButton *m_remove = nullptr;
    OrvoSecondaryButton *m_signatureRetry = nullptr;
    QLabel *m_signatoryHint = nullptr;
    QLabel *m_staleLine = nullptr;
    OrvoSecondaryButton *m_staleRetry = nullptr;
    QList<QLabel *> m_staleValues;
    QLabel *m_unavailableText = nullptr;
};

} // namespace orvo
