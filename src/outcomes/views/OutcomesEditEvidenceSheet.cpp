/*
 * Builds the form for one evidence item from the copy it was opened with, and sends edits back
 * through OutcomesState as an UpdateEvidenceParams. The constructor fills the fields and wires the
 * buttons, save() compares the texts with that opening copy, and a coroutine in m_saveTask awaits
 * the write and hands the result to the shared sheet helpers. m_saving ties these together: it
 * blocks a second save, holds off closing and feeds syncSave(). The guest accessors pass straight
 * through to the embedded guest link widget.
 */
#include "outcomes/views/OutcomesEditEvidenceSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "workspace/WorkspaceWrites.h"
#include "outcomes/views/OutcomesGuestLink.h"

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

// Adds a captioned block to the form and returns its inner layout, so the caller can put the field
// right under the caption. The block already belongs to the form when it is returned.
QVBoxLayout *section(const QString &caption, QWidget *parent, QVBoxLayout *form)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(themedLabel(caption, outcomesTracked(monoFont(9), 0.3), palette::entry(Name::textMuted), parent));
    form->addLayout(box);
    return box;
}

} // namespace

OutcomesEditEvidenceSheet::OutcomesEditEvidenceSheet(OutcomesState &state, EvidenceItem evidence,
                                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_evidence(std::move(evidence))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("editEvidenceSheet"));
    setFixedSize(460, 480);
    auto *titles = new QVBoxLayout;
    titles->addWidget(themedLabel(QStringLiteral("EDIT EVIDENCE"), outcomesTracked(monoFont(11, FontWeight::Bold), 0.3),
                                  palette::entry(Name::textPrimary), this));
    const OutcomesSheetFrame parts =
        outcomesSheetFrame(*this, titles, QStringLiteral("editEvidenceClose"), palette::entry(Name::textSecondary), 24);
    // Inserting at count - 1 puts the type label just before the header's last item instead of
    // after it.
    parts.header->insertWidget(parts.header->count() - 1,
                               themedLabel(m_evidence.typeLabel(), monoFont(9, FontWeight::Bold),
                                           palette::entry(Name::textMuted), this));
    // The close button checks the same flag that refusesClose() reports, so a click during a save
    // does nothing.
    connect(parts.close, &QAbstractButton::clicked, this, [this] {
        if (!m_saving && m_close)
            m_close();
    });
    QVBoxLayout *frame = parts.frame;
    QWidget *body = parts.body;
    QVBoxLayout *form = parts.form;

    m_title = new QLineEdit(body);
    showFieldText(*m_title, m_evidence.title.value_or(QString()));
    m_title->setObjectName(QStringLiteral("evidenceTitleField"));
    m_title->setPlaceholderText(QStringLiteral("Short label"));
    m_title->setFont(interFont(12));
    section(QStringLiteral("TITLE"), body, form)->addWidget(m_title);
    // Only link evidence gets an address field. For other types m_url stays null, so save() and
    // callers of urlField() have to check it.
    if (m_evidence.evidenceType == QStringLiteral("link")) {
        m_url = new QLineEdit(body);
        showFieldText(*m_url, m_evidence.sourceUrl.value_or(QString()));
        m_url->setObjectName(QStringLiteral("evidenceUrlField"));
        m_url->setPlaceholderText(QStringLiteral("https://..."));
        m_url->setFont(monoFont(11));
        section(QStringLiteral("URL"), body, form)->addWidget(m_url);
    }
    m_note = new QPlainTextEdit(m_evidence.note.value_or(QString()), body);
    m_note->setObjectName(QStringLiteral("evidenceNoteField"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setFont(interFont(12));
    m_note->setFixedHeight(60);
    // Tab moves on to the next control instead of typing a tab character into the note.
    m_note->setTabChangesFocus(true);
    section(QStringLiteral("NOTE"), body, form)->addWidget(m_note);

    m_guest = new OutcomesGuestLink(state, m_evidence.guestId, m_evidence.legacyGuestId, m_evidence.guestName, body);
    section(QStringLiteral("LINKED GUEST"), body, form)->addWidget(m_guest);
    m_failure = outcomesSheetFailure(body, QStringLiteral("editEvidenceFailure"));
    form->addWidget(m_failure);
    form->addStretch(1);

    m_save = outcomesSheetSaveFooter(*this, frame, QStringLiteral("[ SAVE ]"), QStringLiteral("editEvidenceSave"));
    connect(m_save, &QAbstractButton::clicked, this, &OutcomesEditEvidenceSheet::save);
    // A workspace turned read-only or a paused session turns [ SAVE ] off with its reason.
    followWorkspaceWrites(state.appState(), this, [this] { syncSave(); });
    syncSave();
}

void OutcomesEditEvidenceSheet::syncSave()
{
    // Passing !m_saving lets a workspace change that arrives in the middle of a save be weighed
    // together with the running save. m_state may be gone by then, hence the null fallback.
    outcomesApplyWriteRefusal(m_save, !m_saving, outcomesSheetWriteRefusal(m_state ? m_state->appState() : nullptr));
}

OutcomesEditEvidenceSheet::~OutcomesEditEvidenceSheet() = default;

QLineEdit *OutcomesEditEvidenceSheet::guestSearch() const noexcept
{
    return m_guest->search();
}

QLabel *OutcomesEditEvidenceSheet::selectedGuest() const noexcept
{
    return m_guest->selectedName();
}

QAbstractButton *OutcomesEditEvidenceSheet::removeGuestButton() const noexcept
{
    return m_guest->removeButton();
}

QList<QAbstractButton *> OutcomesEditEvidenceSheet::guestChoices() const
{
    return m_guest->choices();
}

void OutcomesEditEvidenceSheet::save()
{
    if (m_saving || !m_state)
        return;
    // Set before the task starts, so that a second click returns at the guard above and the sheet
    // refuses to close from here on.
    m_saving = true;
    m_save->setEnabled(false);
    m_save->setText(QStringLiteral("SAVING\u2026"));
    m_failure->hide();
    UpdateEvidenceParams params;
    params.evidenceId = m_evidence.id;
    // Only the texts the operator changed go: one left as it opened would
    // write back over a colleague's change of it made since (a retry too).
    const auto changed = [](const QString &typed, const std::optional<QString> &opened, std::optional<QString> &sent,
                            bool &clear) {
        // Say the title opened as "Door photo". Left alone, it equals the opening value and
        // nothing is set in params; changed to "Gate photo", that text is sent; emptied, value is
        // nullopt, so no text is sent and the clear flag turns true, which tells a removal apart
        // from an untouched field.
        const std::optional<QString> value = outcomesUnlessEmpty(typed);
        if (value == opened)
            return;
        sent = value;
        clear = !value && opened.has_value();
    };
    changed(m_title->text(), m_evidence.title, params.title, params.clearTitle);
    changed(m_note->toPlainText(), m_evidence.note, params.note, params.clearNote);
    if (m_url)
        changed(m_url->text(), m_evidence.sourceUrl, params.sourceUrl, params.clearSourceUrl);
    // The guest is not compared here as the texts are; the guest link widget's own answers go
    // along with each save.
    params.guestId = m_guest->guestId();
    params.legacyGuestId = m_guest->legacyGuestId();
    params.clearGuest = m_guest->cleared();
    // The state and the sheet can each be destroyed while the write is awaited, so the coroutine
    // holds guarded pointers and its own copy of params.
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomesEditEvidenceSheet> self(this);
    m_saveTask.start([state, self, params](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool saved = co_await state->updateEvidence(params);
        // Past the await the sheet may no longer exist, and no member may be touched before this
        // check.
        if (!self)
            co_return;
        // The flag has to drop first: syncSave() reads it, and refusesClose() would still refuse
        // the close that can follow a finished save.
        self->m_saving = false;
        self->syncSave();
        self->m_save->setText(QStringLiteral("[ SAVE ]"));
        // Kept last because it receives the close callback, after which the sheet may be on its
        // way out. The write outcome is read only if the state is still alive.
        outcomesSheetWriteEnded(saved, state ? state->writeOutcome(OutcomesWrite::evidenceUpdate) : std::nullopt,
                                self->m_close, *self->m_failure);
    });
}

} // namespace orvo
