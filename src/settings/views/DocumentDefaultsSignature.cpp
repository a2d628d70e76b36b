/*
 * Builds the signature area once, then matches it to the store's stationery on each sync and sends
 * a newly picked file. The buttons hand store work to AppState::runDetached and leave the pages
 * alone; syncSignature later works out from the stored path, the preview and the image's own load
 * which one of four pages is visible. A new file goes from chooseSignature to uploadSignatureFile,
 * which turns an unreadable or oversized file into m_fileError instead of sending it.
 * signatureSection must have run before a sync has any effect.
 */
#include "settings/views/DocumentDefaultsEditor.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/images/CachedRemoteImage.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Palette.h"
#include "publishing/letters/PublishingState.h"
#include "settings/views/DocumentDefaultsEditorParts.h"
#include "settings/views/SettingsLayout.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The editor's signature: its section with the preview on paper, what the
// section shows for the stored file, and choosing and sending a new one.

namespace orvo {

using namespace document_defaults;

// Creates the widgets and their connections without reading the stationery, so the texts and the
// image stay empty until syncSignature fills them. There are two retries: one sits in the page for
// a picture that did not load, the other in the button row for a preview the store could not
// supply.
QWidget *DocumentDefaultsEditor::signatureSection()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // A box rather than a stack: a stack is as tall as its tallest page,
    // which left a band under the one-line text.
    auto *area = new QWidget(content);
    auto *areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(0);
    auto *loading = thinBusyBar(area);
    m_signatureText = wrapped({}, 12, amberInk(), area, QStringLiteral("signatureText"));
    m_signatureText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The image on paper, fitted into 168 × 56 with 8 around it.
    auto *paper = new QWidget(area);
    setThemedPlate(paper, ThemedPlate{dynamicColor(Qt::white, Qt::white),
                                      palette::entry(palette::Name::border).atOpacity(0.5), 10});
    auto *paperRow = new QHBoxLayout(paper);
    paperRow->setContentsMargins(8, 8, 8, 8);
    // Starts without a source, since the preview's address is known to syncSignature and not here.
    // The images provider is optional, and without one the widget gets a null pointer. With the
    // fixed size and the margins the paper comes to 184 × 72.
    m_signatureImage = new CachedRemoteImage(m_inputs.images ? m_inputs.images() : nullptr, std::nullopt,
                                             std::nullopt, CachedRemoteImage::ContentMode::fit, paper);
    m_signatureImage->setObjectName(QStringLiteral("signatureImage"));
    m_signatureImage->setFixedSize(168, 56);
    paperRow->addWidget(m_signatureImage);
    // The extra row with its stretch keeps the paper at its own width; added straight to the
    // column, it could be widened to the whole section.
    auto *paperLine = new QWidget(area);
    auto *paperLineRow = new QHBoxLayout(paperLine);
    paperLineRow->setContentsMargins(0, 0, 0, 0);
    paperLineRow->addWidget(paper);
    paperLineRow->addStretch(1);

    m_signatureImageFailed = new QWidget(area);
    auto *failedColumn = new QVBoxLayout(m_signatureImageFailed);
    failedColumn->setContentsMargins(0, 0, 0, 0);
    failedColumn->setSpacing(8);
    failedColumn->addWidget(wrapped(QString::fromUtf8(kSignatureUnseen), 12, amberInk(), m_signatureImageFailed));
    auto *imageRetry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), m_signatureImageFailed);
    imageRetry->setObjectName(QStringLiteral("signatureImageRetry"));
    connect(imageRetry, &QAbstractButton::clicked, this, [this] {
        // The count is part of the image's identity, so raising it makes the next sync set the
        // source again even when the refreshed address and the path are unchanged.
        ++m_signatureImageAttempt;
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->refreshSignaturePreview());
    });
    failedColumn->addWidget(imageRetry, 0, Qt::AlignLeft);
    // The order is fixed: syncSignature takes the loading bar from index 0 and the paper row from
    // index 2.
    m_signaturePages = {loading, m_signatureText, paperLine, m_signatureImageFailed};
    for (QWidget *page : std::as_const(m_signaturePages)) {
        areaColumn->addWidget(page);
        // Hidden pages take no room in a box layout, so the area is as tall as the one visible
        // page.
        page->setVisible(page == loading);
    }
    // Records just that the load has ended. Whether it brought a picture is decided in
    // syncSignature, which looks for a null image.
    connect(m_signatureImage, &CachedRemoteImage::loadFinished, this, [this] {
        m_signatureImageAnswered = true;
        syncSignature();
    });
    column->addWidget(area);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_upload = new OrvoSecondaryButton(QStringLiteral("[ UPLOAD SIGNATURE ]"), content);
    m_upload->setObjectName(QStringLiteral("signatureUpload"));
    connect(m_upload, &QAbstractButton::clicked, this, &DocumentDefaultsEditor::chooseSignature);
    m_remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE ]"), content);
    m_remove->setObjectName(QStringLiteral("signatureRemove"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // An error about an earlier file no longer applies once the signature is being removed.
        m_fileError.reset();
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->removeSignature(m_inputs.context()));
    });
    m_signatureRetry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), content);
    m_signatureRetry->setObjectName(QStringLiteral("signatureRetry"));
    connect(m_signatureRetry, &QAbstractButton::clicked, this, [this] {
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->refreshSignaturePreview());
    });
    buttons->addWidget(m_upload);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_signatureRetry);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(wrapped(QStringLiteral("Transparent PNG recommended."), 11, tertiaryInk(), content));
    m_signatoryHint = wrapped(QStringLiteral("Add a signatory name above. Until then this signature is applied to "
                                             "every letter, whoever signs it."),
                              11, amberInk(), content, QStringLiteral("signatoryHint"));
    column->addWidget(m_signatoryHint);
    return new LORFormSection(QStringLiteral("Signature"), content, m_body);
}

// Derives the whole section from the current state, so it can be called repeatedly and in any
// order with the store's changes. It returns early while the section is not built or the store is
// gone.
void DocumentDefaultsEditor::syncSignature()
{
    if (m_signaturePages.isEmpty() || !m_state)
        return;
    const PublishingStationery &s = m_state->stationery();
    // A path of spaces counts as no signature, because it is trimmed before the test.
    const bool stored = !trimmed(s.stationery.signaturePath).isEmpty();
    const bool editable = canEdit();
    // The order of the tests is the precedence: a blank path wins over a leftover preview, and a
    // preview wins over an earlier failure. What remains, a stored path with neither preview nor
    // failure, is still loading.
    enum class Display { none, preview, failed, loading } display = Display::loading;
    if (!stored)
        display = Display::none;
    else if (s.signaturePreview)
        display = Display::preview;
    else if (s.signaturePreviewFailed)
        display = Display::failed;

    QWidget *const loading = m_signaturePages.at(0);
    QWidget *const paper = m_signaturePages.at(2);
    QWidget *shown = loading;
    switch (display) {
    case Display::loading: break;
    case Display::none:
        m_signatureText->setText(QStringLiteral("No signature uploaded. Letters will use the signatory's typed name."));
        shown = m_signatureText;
        break;
    case Display::failed:
        // Here the store has no preview at all, so the text page is used together with the retry
        // in the button row.
        m_signatureText->setText(QString::fromUtf8(kSignatureUnseen));
        shown = m_signatureText;
        break;
    case Display::preview: {
        // Joins attempt and path: attempt 2 with path "a/sig.png" gives "2:a/sig.png". A new path
        // or a pressed image retry therefore counts as another picture; the address is compared
        // too, so a fresh one for the same path is loaded as well.
        const QString identity = QString::number(m_signatureImageAttempt) + u':' + trimmed(s.stationery.signaturePath);
        // The picture shows once its load answered: a progress bar until then.
        if (m_signatureImage->identity() != identity || m_signatureImage->url() != s.signaturePreview) {
            // Cleared before setSource, so that an answer arriving during that call is not
            // overwritten.
            m_signatureImageAnswered = false;
            m_signatureImage->setSource(*s.signaturePreview, identity);
        }
        if (!m_signatureImageAnswered)
            shown = loading;
        else if (m_signatureImage->image().isNull())
            shown = m_signatureImageFailed;
        else
            shown = paper;
        break;
    }
    }
    for (QWidget *page : std::as_const(m_signaturePages))
        page->setVisible(page == shown);
    m_upload->setText(stored ? QStringLiteral("[ REPLACE ]") : QStringLiteral("[ UPLOAD SIGNATURE ]"));
    // A paused session refuses the picture's change too; typing stays allowed.
    const std::optional<QString> refusal = writeRefusal();
    setWriteControlState(*m_upload, editable, refusal);
    m_remove->setVisible(stored);
    setWriteControlState(*m_remove, editable, refusal);
    // Follows the store's failure and not the image's: a picture that failed to load has its own
    // retry inside its page, so the two are not shown together.
    m_signatureRetry->setVisible(display == Display::failed);
    // Needs both a stored signature and a blank signatory name, as the warning is about a
    // signature that is tied to nobody.
    m_signatoryHint->setVisible(stored && trimmed(s.stationery.signatoryName).isEmpty());
}

void DocumentDefaultsEditor::chooseSignature()
{
    // A chooser given in the inputs replaces the file dialog. Both report a cancel as an empty
    // optional, which is why the dialog's empty path is converted.
    const auto choose = m_inputs.chooseSignatureFile
                            ? m_inputs.chooseSignatureFile
                            : [](QWidget *parent) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a signature image"), {},
                                                          QStringLiteral("Images (*.png *.jpg *.jpeg)"));
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    const std::optional<QString> path = choose(this);
    if (path)
        uploadSignatureFile(*path);
}

// Each call starts with a clean m_fileError and ends with at most one message. The upload starts
// only when the file was read without error, is within the limit, and both the store and the app
// state are there.
void DocumentDefaultsEditor::uploadSignatureFile(const QString &path)
{
    m_fileError.reset();
    QFile file(path);
    // The size is checked before anything is read.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > kSignatureLimit) {
        m_fileError = QStringLiteral("The signature must be 2 MB or smaller.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        m_fileError = QStringLiteral("That file could not be read.");
    } else {
        // Asks for one byte more than the limit: that byte is enough to prove a file too large
        // without reading the rest. It catches a file that grew after the first check, or a path
        // that is no regular file and so skipped it. Exactly kSignatureLimit bytes still pass.
        const QByteArray data = file.read(kSignatureLimit + 1);
        if (file.error() != QFileDevice::NoError)
            m_fileError = QStringLiteral("That file could not be read.");
        else if (data.size() > kSignatureLimit)
            m_fileError = QStringLiteral("The signature must be 2 MB or smaller.");
        else if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->uploadSignature(m_inputs.context(), data));
    }
    // Runs after each outcome, so it follows a cleared error as well as a new one.
    syncActionBar();
}

} // namespace orvo
