/*
 * Builds and drives the settings form for a collection, or for its brand's name alone. The form
 * owns no values: typing and ticking write into the desk's edit fields, and sync() copies those
 * fields back into the widgets and decides what is enabled. It runs at construction, on the desk's
 * changed signal, on a workspace refresh and after an edit that must be shown again. The mode
 * flag, set once by the constructor, picks the edit field, the dirty group and the save call. A
 * save dismisses the sheet only when the desk's notice reads "recorded".
 */
#include "samples/views/SamplesCollectionSheet.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "samples/SamplesState.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvo {

SamplesCollectionSheet::SamplesCollectionSheet(SamplesState &desk, bool brandOnly, std::function<void()> dismiss,
                                               QWidget *parent)
    : SamplesGuardedSheet(parent)
    , m_desk(&desk)
    , m_brandOnly(brandOnly)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("samplesCollectionSheet"));
    const SamplesSheetParts parts =
        buildSamplesSheet(this, desk, QSize(640, 400),
                          brandOnly ? QStringLiteral("Brand settings") : QStringLiteral("Collection settings"),
                          std::nullopt, [this] { close(); });
    m_heading = parts.heading;
    m_question = parts.question;
    askBeforeDiscardingEdits(m_question, *m_desk, [this] {
        if (m_dismiss)
            m_dismiss();
    });

    m_pages = new QStackedWidget(parts.body);
    parts.column->addWidget(m_pages, 1);
    // All three pages are built up front and sync() only switches between them, so it can update
    // the form's widgets whichever page is showing.
    m_waiting = samplesWaitingPage(m_pages, QStringLiteral("Loading settings…"), QString());
    m_failed = new SamplesStatus(QString(), std::nullopt, m_pages);
    m_form = new QWidget(m_pages);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(20);
    const SamplesEditField field = brandOnly ? SamplesEditField::brandName : SamplesEditField::collectionName;
    if (brandOnly) {
        column->addWidget(themedLabel(QStringLiteral("This name is shared by every collection under the brand."),
                                      interFont(12), samplesColour(palette::Name::textMuted), m_form));
    } else {
        // Brand mode skips this branch and the checkbox below, which leaves both pointers null;
        // sync() tests them before use.
        m_brandLine = new ElidedLabel({}, monoFont(10), samplesColour(palette::Name::textMuted), Qt::ElideRight, m_form,
                                      QStringLiteral("samplesCollectionBrand"));
        column->addWidget(m_brandLine);
    }
    auto *name = new SamplesField(brandOnly ? QStringLiteral("Brand name") : QStringLiteral("Collection name"), m_form);
    m_name = name->edit();
    m_name->setObjectName(QStringLiteral("samplesCollectionName"));
    column->addWidget(name);
    // textEdited reports the user's typing but not setText(), so filling the field from code does
    // not come back here as an edit. When setEditText() returns false, sync() puts the desk's text
    // back over what was typed.
    connect(m_name, &QLineEdit::textEdited, this, [this, field](const QString &text) {
        if (m_desk && !m_desk->setEditText(field, text))
            sync();
    });
    if (!brandOnly) {
        m_lor = new QCheckBox(QStringLiteral("Require a Letter of Responsibility for requests"), m_form);
        m_lor->setObjectName(QStringLiteral("samplesCollectionLor"));
        m_lor->setFont(interFont(13));
        column->addWidget(m_lor);
        // clicked, unlike toggled, is not emitted by setChecked(), so sync() can set the box
        // without writing to the desk again. The sync() that follows makes the box show the desk's
        // value, whatever became of the click.
        connect(m_lor, &QCheckBox::clicked, this, [this](bool on) {
            if (m_desk)
                m_desk->setLorRequired(on);
            sync();
        });
        QLabel *note = themedLabel(QStringLiteral("This requirement applies to the collection. Member visibility is "
                                                  "managed separately in Member access."),
                                   interFont(12), samplesColour(palette::Name::textMuted), m_form);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    column->addStretch(1);
    m_pages->addWidget(m_waiting);
    m_pages->addWidget(m_failed);
    m_pages->addWidget(m_form);

    QHBoxLayout *footer = addSamplesSheetFooter(parts, 22, 8);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), footer->parentWidget());
    m_cancel->setObjectName(QStringLiteral("samplesCollectionCancel"));
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE CHANGES ]"), footer->parentWidget());
    m_save->setObjectName(QStringLiteral("samplesCollectionSave"));
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    footer->addWidget(m_save);
    connect(m_cancel, &QAbstractButton::clicked, this, &SamplesCollectionSheet::close);
    connect(m_save, &QAbstractButton::clicked, this, &SamplesCollectionSheet::save);

    connect(&desk, &SamplesState::changed, this, &SamplesCollectionSheet::sync);
    sync();
}

// Wider than sending(): a change that waits for its retry locks the fields too, although nothing
// is on its way.
bool SamplesCollectionSheet::locked() const
{
    return m_desk && (m_desk->busy() || m_desk->inventoryPending());
}

bool SamplesCollectionSheet::sending() const
{
    return m_desk && m_desk->busy();
}

// Only the group this mode edits counts, so a dirty collection group does not make the brand sheet
// unsaved, nor the other way round.
bool SamplesCollectionSheet::unsaved() const
{
    return m_desk && m_desk->isDirty(m_brandOnly ? SamplesEditGroup::brand : SamplesEditGroup::collection);
}

void SamplesCollectionSheet::leave()
{
    if (!m_desk)
        return;
    m_desk->discardCatalogueEdits();
    if (m_dismiss)
        m_dismiss();
}

void SamplesCollectionSheet::save()
{
    if (!m_desk)
        return;
    // An earlier "recorded" notice must go first, or the check after the save could take it for
    // this save's result.
    m_desk->clearNotice();
    // The pointers are passed as parameters because a coroutine keeps its parameters in its own
    // frame, while captures would die with the temporary lambda at the end of this statement. They
    // are QPointers because the sheet or the desk may be destroyed during the wait, so both are
    // tested again afterwards.
    [](QPointer<SamplesCollectionSheet> self, QPointer<SamplesState> desk, bool brandOnly) -> QCoro::Task<void> {
        if (brandOnly)
            co_await desk->saveBrand();
        else
            co_await desk->saveCollection();
        if (self && desk && desk->notice() && desk->notice()->code == QLatin1String("recorded") && self->m_dismiss)
            self->m_dismiss();
    }(this, m_desk, m_brandOnly);
}

void SamplesCollectionSheet::sync()
{
    if (!m_desk)
        return;
    SamplesState &desk = *m_desk;
    const auto &load = desk.detail();
    const bool isLocked = locked();
    m_heading->setLocked(isLocked);
    // A loaded value wins over the load's kind; without one, whatever is not a failure shows as
    // waiting.
    if (load.value()) {
        m_pages->setCurrentWidget(m_form);
    } else if (load.kind() == SamplesState::DetailLoad::Case::failed) {
        m_failed->setTexts(samplesFailureText(load.failureCode()).title,
                           QStringLiteral("The settings could not be read. Close this sheet and try again."));
        m_pages->setCurrentWidget(m_failed);
    } else {
        m_pages->setCurrentWidget(m_waiting);
    }
    const SamplesEditFields &fields = desk.editFields();
    const QString &name = m_brandOnly ? fields.brandName : fields.collectionName;
    // Written only when it differs, so the echo of the user's own typing leaves the field alone.
    if (m_name->text() != name)
        showFieldText(*m_name, name);
    m_name->setEnabled(!isLocked);
    if (m_brandLine)
        m_brandLine->setFullText(fields.brandName.toUpper());
    if (m_lor) {
        m_lor->setChecked(fields.lorRequired);
        m_lor->setEnabled(!isLocked);
    }
    holdSheetOpenWhileSending({m_cancel}, isLocked);
    const std::optional<QString> refusal = m_writeGate.refusal(desk);
    // A waiting change can be sent again with no new edits: not busy, pending and not dirty still
    // enables Save, while the fields stay locked. With nothing pending, Save needs both editable
    // stock and unsaved edits. A refusal turns it off in either case and becomes its tooltip.
    const bool canSave = !desk.busy() && (desk.inventoryPending() || (desk.canEditStock() && unsaved())) && !refusal;
    m_save->setEnabled(canSave);
    m_save->setToolTip(refusal.value_or(QString()));
}

} // namespace orvo
