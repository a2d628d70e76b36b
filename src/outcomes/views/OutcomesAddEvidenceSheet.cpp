/*
 * Lets the operator put together one new piece of evidence for an event and hands it to the store.
 * The chosen type decides whether the URL or the file part of the form is shown. Changes that bear
 * on whether it can be saved, such as a type, a file, a URL or a note, end in sync, which works
 * out the visible parts and the state of the add button afresh. The save runs as a coroutine, with
 * m_saving set from the press until the store answers; during that time the close button and
 * further presses do nothing.
 */
#include "outcomes/views/OutcomesAddEvidenceSheet.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeEvidenceFile.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "workspace/WorkspaceWrites.h"
#include "outcomes/views/OutcomesGuestLink.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

using palette::Name;

// A caption over its control, as one widget so that it can be hidden.
QWidget *captioned(const QString &caption, QWidget *control, QWidget *parent, QVBoxLayout *form)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(themedLabel(caption, outcomesTracked(monoFont(9), 0.3), palette::entry(Name::textMuted), box));
    control->setParent(box);
    layout->addWidget(control);
    form->addWidget(box);
    return box;
}

} // namespace

OutcomesAddEvidenceSheet::OutcomesAddEvidenceSheet(OutcomesState &state, QUuid eventId, std::function<void()> close,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_eventId(eventId)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("addEvidenceSheet"));
    setFixedSize(480, 540);
    auto *titles = new QVBoxLayout;
    titles->addWidget(themedLabel(QStringLiteral("ADD EVIDENCE"), outcomesTracked(monoFont(11, FontWeight::Bold), 0.3),
                                  palette::entry(Name::textPrimary), this));
    const OutcomesSheetFrame parts =
        outcomesSheetFrame(*this, titles, QStringLiteral("addEvidenceClose"), palette::entry(Name::textSecondary), 24);
    // The close button is ignored while a save runs, so the sheet stays to show the outcome.
    connect(parts.close, &QAbstractButton::clicked, this, [this] {
        if (!m_saving && m_close)
            m_close();
    });
    QVBoxLayout *frame = parts.frame;
    QWidget *body = parts.body;
    QVBoxLayout *form = parts.form;

    m_types = new OrvoSegmentedControl(body);
    m_types->setObjectName(QStringLiteral("evidenceTypeChips"));
    QList<OrvoSegmentItem> items;
    // Segments are added in the order of evidenceTypes, and the loop below matches them to types
    // by index. Both must keep the same order, or a chip would select another chip's type.
    for (const QString &type : evidenceTypes())
        items.append({type, type.toUpper(), {}});
    m_types->setItems(items);
    m_types->setSelection(m_type);
    captioned(QStringLiteral("TYPE"), m_types, body, form);
    // Any chip's press, the selected one's too, starts the file choice over.
    for (int i = 0; i < m_types->count(); ++i) {
        const QString type = evidenceTypes().at(i);
        m_types->segment(i)->setObjectName(QStringLiteral("evidenceType-") + type);
        connect(m_types->segment(i), &QAbstractButton::clicked, this, [this, type] { setEvidenceType(type); });
    }

    // The title is not connected to sync because canSave does not look at it; it is read when the
    // save starts.
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("evidenceTitleField"));
    m_title->setPlaceholderText(QStringLiteral("Short label or description"));
    m_title->setFont(interFont(12));
    captioned(QStringLiteral("TITLE"), m_title, body, form);

    m_url = new QLineEdit;
    m_url->setObjectName(QStringLiteral("evidenceUrlField"));
    m_url->setPlaceholderText(QStringLiteral("https://..."));
    m_url->setFont(monoFont(11));
    connect(m_url, &QLineEdit::textChanged, this, &OutcomesAddEvidenceSheet::sync);
    m_urlSection = captioned(QStringLiteral("URL"), m_url, body, form);

    auto *fileBox = new QWidget;
    auto *fileLayout = new QVBoxLayout(fileBox);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(4);
    auto *fileButton = new QToolButton(fileBox);
    fileButton->setObjectName(QStringLiteral("evidenceFileButton"));
    fileButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fileButton->setIcon(tintedSymbolIcon(QStringLiteral("doc"), palette::entry(Name::textSecondary)));
    fileButton->setFont(interFont(12));
    fileButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(fileButton, &QToolButton::clicked, this, &OutcomesAddEvidenceSheet::chooseFile);
    m_fileButton = fileButton;
    fileLayout->addWidget(fileButton);
    // Sits inside the file part, so it disappears with it when the type takes no file.
    m_fileRefusal = themedLabel(QString(), interFont(11), palette::entry(Name::danger), fileBox,
                                QStringLiteral("evidenceFileRefusal"));
    m_fileRefusal->setWordWrap(true);
    m_fileRefusal->hide();
    fileLayout->addWidget(m_fileRefusal);
    m_fileSection = captioned(QStringLiteral("FILE"), fileBox, body, form);

    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("evidenceNoteField"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setFont(interFont(12));
    m_note->setFixedHeight(60);
    m_note->setTabChangesFocus(true);
    connect(m_note, &QPlainTextEdit::textChanged, this, &OutcomesAddEvidenceSheet::sync);
    captioned(QStringLiteral("NOTE"), m_note, body, form);

    m_guest = new OutcomesGuestLink(state, std::nullopt, std::nullopt, std::nullopt);
    captioned(QStringLiteral("LINK TO GUEST (OPTIONAL)"), m_guest, body, form);

    m_failure = outcomesSheetFailure(body, QStringLiteral("addEvidenceFailure"));
    form->addWidget(m_failure);
    form->addStretch(1);

    m_save = outcomesSheetSaveFooter(*this, frame, QStringLiteral("[ ADD ]"), QStringLiteral("addEvidenceSave"));
    connect(m_save, &QAbstractButton::clicked, this, &OutcomesAddEvidenceSheet::save);
    // A workspace turned read-only or a paused session turns [ ADD ] off with its reason.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    // Comes last because it touches the sections, the file button and the add button made above.
    sync();
}

OutcomesAddEvidenceSheet::~OutcomesAddEvidenceSheet() = default;

// An unknown type is ignored. The chosen file is dropped even if the same type is pressed again,
// because it was checked against the type selected when it was taken. The URL, title and note stay
// as typed.
void OutcomesAddEvidenceSheet::setEvidenceType(const QString &type)
{
    if (!evidenceTypes().contains(type))
        return;
    m_type = type;
    m_types->setSelection(type);
    m_file.reset();
    m_fileName.reset();
    m_fileRefusal->hide();
    sync();
}

void OutcomesAddEvidenceSheet::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose file"), QString(),
                                                      evidenceFileNameFilter(m_type));
    // A cancelled dialog gives an empty path, and the file chosen earlier then stays.
    if (!path.isEmpty())
        takeFile(path);
}

// Checks in two steps: the size on disk first, so an oversized file is refused without being read,
// then the bytes against the selected type. Only bytes that pass both end up in m_file. The name
// is kept even after a refusal, so the button shows which file the message is about.
void OutcomesAddEvidenceSheet::takeFile(const QString &path)
{
    const QFileInfo info(path);
    m_fileName = info.fileName();
    // Dropped before the checks, so a refused choice cannot leave the previous file's bytes under
    // the new name.
    m_file.reset();
    std::optional<QString> refusal = evidenceFileSizeRefusal(info.size());
    if (!refusal) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            refusal = QStringLiteral("The file could not be read.");
        } else {
            // Never more than the cap, even when the file grew since it was measured.
            QByteArray data = file.read(kEvidenceFileMaxBytes + 1);
            refusal = evidenceFileRefusal(m_type, data);
            if (!refusal)
                m_file = std::move(data);
        }
    }
    m_fileRefusal->setText(refusal.value_or(QString()));
    m_fileRefusal->setVisible(refusal.has_value());
    sync();
}

// Both the button's state and the guard in save use this one rule, so they cannot disagree. A file
// counts only once takeFile has accepted its bytes.
bool OutcomesAddEvidenceSheet::canSave() const
{
    return evidenceCanSave(m_type, m_url->text(), m_note->toPlainText(), m_file.has_value());
}

void OutcomesAddEvidenceSheet::sync()
{
    m_urlSection->setVisible(m_type == QLatin1String("link"));
    m_fileSection->setVisible(evidenceTypeTakesFile(m_type));
    m_fileButton->setText(plainActionText(m_fileName.value_or(QStringLiteral("Choose file\u2026"))));
    setThemedInk(m_fileButton, palette::entry(m_fileName ? Name::textPrimary : Name::textMuted));
    // The form's own condition and the workspace's refusal are passed separately, so the button
    // can give the workspace's reason when that is what stops it.
    outcomesApplyWriteRefusal(m_save, !m_saving && canSave(), outcomesSheetWriteRefusal(m_state ? m_state->appState() : nullptr));
    m_save->setText(m_saving ? QStringLiteral("SAVING\u2026") : QStringLiteral("[ ADD ]"));
}

void OutcomesAddEvidenceSheet::save()
{
    if (m_saving || !m_state || !canSave())
        return;
    // Set before sync, which then turns the button off and its text to SAVING. Without it a second
    // press could add the same evidence twice.
    m_saving = true;
    m_failure->hide();
    sync();
    CreateEvidenceParams params;
    params.eventId = m_eventId;
    params.evidenceType = m_type;
    params.title = outcomesUnlessEmpty(m_title->text());
    params.note = outcomesUnlessEmpty(m_note->toPlainText());
    // A URL typed before switching to another type is still in its hidden field; it is sent only
    // for a link. The file below is held to the type in the same way.
    if (m_type == QLatin1String("link"))
        params.sourceUrl = outcomesUnlessEmpty(m_url->text());
    params.guestId = m_guest->guestId();
    params.legacyGuestId = m_guest->legacyGuestId();
    std::optional<OutcomesState::EvidenceFile> file;
    if (m_file && m_fileName && evidenceTypeTakesFile(m_type))
        file = OutcomesState::EvidenceFile{*m_fileName, *m_file};
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomesAddEvidenceSheet> self(this);
    // Parameters and file are copied into the task, so the save does not depend on the sheet's
    // fields while it waits.
    m_saveTask.start([state, self, params, file](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool saved = co_await state->addEvidence(params, file);
        // The sheet may be gone by the time the store answers; nothing is left to update then.
        if (!self)
            co_return;
        // Cleared before sync, so that after a failed save the button works again and the operator
        // can retry with the form as it was.
        self->m_saving = false;
        self->sync();
        // Receives the close callback, so it comes last: nothing of the sheet is touched after it.
        // If the store went during the wait, it is told there is no recorded outcome.
        outcomesSheetWriteEnded(saved, state ? state->writeOutcome(OutcomesWrite::evidenceAdd) : std::nullopt,
                                self->m_close, *self->m_failure);
    });
}

} // namespace orvo
