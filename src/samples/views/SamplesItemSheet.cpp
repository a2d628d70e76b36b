/*
 * Shows one inventory item in a guarded sheet, either as a read view or as an edit form, with a
 * waiting page and a failure page for when there is no record. The desk holds the record, the
 * edited texts and any extra unit; the sheet itself keeps little more than whether it is editing
 * and what the read view was last drawn from. User actions go to the desk, and its changed signal
 * runs sync(), which sets pages, buttons and texts again from the desk. build() must finish before
 * the first sync(), because sync() uses the widgets without checking them. Saving runs as a
 * coroutine that may outlive the sheet, so it holds guarded pointers.
 */
#include "samples/views/SamplesItemSheet.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "samples/SamplesState.h"
#include "samples/labels/SamplesLabelPrinting.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesImagePick.h"
#include "samples/views/SamplesNoticeBar.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// A missing text and an empty one both come out as empty, so sync() does not report a label change
// when the record has no label and the field is blank.
QString present(const std::optional<QString> &text)
{
    return text ? *text : QString();
}

// "worn" reads Worn: the first letter of every word capitalised.
QString wordsCapitalised(const QString &text)
{
    // Works on a copy and changes only the first character after the start or a space; the rest
    // keeps its case. "water damaged" becomes "Water Damaged", while "like-new" becomes
    // "Like-new", since a hyphen does not start a word.
    QString out = text;
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

// One choice of the condition box: the caption the operator reads and the code that is stored and
// compared.
struct ConditionOption
{
    const char *shown;
    const char *code;
};

// The codes must match the stored values exactly, as sync() compares them letter for letter. A
// condition not listed here still shows, through the extra entry sync() adds.
constexpr ConditionOption kConditions[] = {{"Pristine", "pristine"}, {"Good", "good"}, {"Signs of wear", "worn"}};

} // namespace

// The chooser and the printer are plain callables held by the sheet, set here to the file dialog
// and the label printer. The desk is connected only after build(), and the sync() at the end draws
// the state the desk is already in, without waiting for its next change.
SamplesItemSheet::SamplesItemSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent)
    : SamplesGuardedSheet(parent)
    , m_desk(&desk)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("samplesItemSheet"));
    m_chooseImage = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Replace image"), QString(),
                                            QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
    };
    m_printLabel = printSamplesUnitLabel;
    build();
    connect(&desk, &SamplesState::changed, this, &SamplesItemSheet::sync);
    sync();
}

// Creates every lasting widget once. Later changes go through sync(), apart from the read page,
// which rebuildReadView() replaces as a whole.
void SamplesItemSheet::build()
{
    const SamplesSheetParts parts = buildSamplesSheet(this, *m_desk, QSize(760, 780), QStringLiteral("Item details"),
                                                      std::nullopt, [this] { close(); });
    QWidget *body = parts.body;
    QVBoxLayout *column = parts.column;
    m_heading = parts.heading;
    m_question = parts.question;
    // The callback dismisses the sheet directly instead of calling close(), so that leaving after
    // the question does not go through closing again.
    askBeforeDiscardingEdits(m_question, *m_desk, [this] {
        if (m_dismiss)
            m_dismiss();
    });

    m_pages = new QStackedWidget(body);
    m_waiting = samplesWaitingPage(m_pages, QStringLiteral("Loading item…"), QStringLiteral("samplesItemLoading"));
    // Starts with no text; sync() fills in title and detail from the failure code when a load
    // fails.
    m_failed = new SamplesStatus(QString(), std::nullopt, m_pages);
    m_readScroll = new QScrollArea(m_pages);
    m_readScroll->setWidgetResizable(true);
    m_readScroll->setFrameShape(QFrame::NoFrame);
    auto *editScroll = new QScrollArea(m_pages);
    editScroll->setWidgetResizable(true);
    editScroll->setFrameShape(QFrame::NoFrame);
    m_editPage = buildEditForm();
    editScroll->setWidget(m_editPage);
    setThemedBackground(m_readScroll->viewport(), samplesColour(palette::Name::surfaceRaised));
    setThemedBackground(editScroll->viewport(), samplesColour(palette::Name::surfaceRaised));
    // The order of these four calls matters: sync() reaches the edit page by its index, 3, because
    // its scroll area is not kept in a member. A page put in before it would make the edit mode
    // show the wrong one.
    m_pages->addWidget(m_waiting);
    m_pages->addWidget(m_failed);
    m_pages->addWidget(m_readScroll);
    m_pages->addWidget(editScroll);
    column->addWidget(m_pages, 1);

    QHBoxLayout *buttons = addSamplesSheetFooter(parts, 20, 10);
    QWidget *footer = buttons->parentWidget();
    auto secondary = [footer](const QString &text, const QString &name) -> QAbstractButton * {
        auto *button = new OrvoSecondaryButton(text, footer);
        button->setObjectName(name);
        return button;
    };
    m_edit = secondary(QStringLiteral("[ EDIT DETAILS ]"), QStringLiteral("samplesItemEdit"));
    m_cancelEdit = secondary(QStringLiteral("[ CANCEL EDITING ]"), QStringLiteral("samplesItemCancelEdit"));
    m_print = secondary(QStringLiteral("[ PRINT UNIT LABEL ]"), QStringLiteral("samplesItemPrint"));
    // Two close buttons with the same caption serve different states: this one goes with a loaded
    // record being read, the next with no record at all. While editing neither shows, and [ CANCEL
    // EDITING ] stands in the footer instead.
    m_closeRead = secondary(QStringLiteral("[ CLOSE ]"), QStringLiteral("samplesItemClose"));
    m_closeOnly = secondary(QStringLiteral("[ CLOSE ]"), QStringLiteral("samplesItemCloseOnly"));
    m_save = new OrvoPrimaryButton(samplesBracketed(QStringLiteral("Save changes")), footer);
    m_save->setObjectName(QStringLiteral("samplesItemSave"));
    buttons->addWidget(m_edit);
    buttons->addWidget(m_cancelEdit);
    buttons->addStretch(1);
    m_printFailure = themedLabel(QStringLiteral("The label could not be printed."), interFont(12),
                                 samplesColour(palette::Name::warning), footer, QStringLiteral("samplesItemPrintFailed"));
    m_printFailure->hide();
    buttons->addWidget(m_printFailure);
    buttons->addWidget(m_print);
    buttons->addWidget(m_closeRead);
    buttons->addWidget(m_closeOnly);
    buttons->addWidget(m_save);

    // Only the flag changes here; sync() picks the page, the title and the footer buttons from it.
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        m_editing = true;
        sync();
    });
    // The edits are dropped before sync() runs, so the form is refilled from the desk's restored
    // texts and the dirty checks read the state after the discard.
    connect(m_cancelEdit, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->discardCatalogueEdits();
        m_editing = false;
        sync();
    });
    // Printing needs a loaded record and a printer function; without either the click does
    // nothing.
    connect(m_print, &QAbstractButton::clicked, this, [this] {
        if (!m_desk || !m_desk->detail().value() || !m_printLabel)
            return;
        // The record as drawn: the label carries the code the server holds.
        const SamplesUnitDetail shown = *m_desk->detail().value();
        // The printer returns true on success, so the message appears on failure and a later good
        // print hides it again. It gets a copy of the record, which stays as it was even if the
        // desk loads another meanwhile.
        m_printFailure->setVisible(!m_printLabel(shown, this));
    });
    connect(m_closeRead, &QAbstractButton::clicked, this, &SamplesItemSheet::close);
    connect(m_closeOnly, &QAbstractButton::clicked, this, &SamplesItemSheet::close);
    connect(m_save, &QAbstractButton::clicked, this, &SamplesItemSheet::save);
}

// Counts the piece and unit groups only. Texts typed for an extra unit do not make the sheet
// unsaved.
bool SamplesItemSheet::unsaved() const
{
    return m_desk && (m_desk->isDirty(SamplesEditGroup::piece) || m_desk->isDirty(SamplesEditGroup::unit));
}

// Wider than sending(): an inventory operation still pending locks the sheet too, even when
// nothing is being sent at the moment.
bool SamplesItemSheet::locked() const
{
    return m_desk && (m_desk->busy() || m_desk->inventoryPending());
}

// True only while the desk is busy; a pending operation that is not running does not count.
bool SamplesItemSheet::sending() const
{
    return m_desk && m_desk->busy();
}

// Dismisses without asking about edits, so a caller must have settled that first.
void SamplesItemSheet::leave()
{
    if (m_dismiss)
        m_dismiss();
}

// The keys are built from the record on show, so only a pending save of this piece or this unit
// turns the button into "Retry the same save". Either of the two groups is enough. Without a
// record there is no key to ask about, and the answer is false.
bool SamplesItemSheet::itemPending() const
{
    if (!m_desk || !m_desk->detail().value())
        return false;
    const SamplesUnitDetail &detail = *m_desk->detail().value();
    return m_desk->isOperationPending(samplesGroupKey(SamplesEditGroup::piece, detail))
           || m_desk->isOperationPending(samplesGroupKey(SamplesEditGroup::unit, detail));
}

// An empty path means the dialog was cancelled and is dropped without a notice. The reader is
// given the desk's size limit, and a file it turns down is reported through the desk as a failure,
// leaving the image as it was. A good pick is filed under the piece's id, not the unit's.
void SamplesItemSheet::importImage(const QString &path)
{
    if (!m_desk || !m_desk->detail().value() || path.isEmpty())
        return;
    QFile file(path);
    const SamplesImagePick pick = readSamplesImagePick(file, SamplesState::kMaxImageBytes);
    if (!pick.failure.isEmpty()) {
        m_desk->applyFailure(SamplesFailure(pick.failure, false), std::nullopt);
        return;
    }
    m_desk->chooseCatalogueImage(m_desk->detail().value()->pieceId, pick.bytes, pick.contentType);
}

// Both pointers are passed as parameters, not captured: parameters are copied into the coroutine's
// frame, while captures would die with the temporary lambda at the end of this statement. They are
// QPointers because the sheet or the desk may be gone when the await returns. The returned task is
// dropped; a QCoro task starts at once and goes on without it.
void SamplesItemSheet::save()
{
    if (!m_desk)
        return;
    // Clears an earlier notice before the save starts, because the result is read from the notice
    // afterwards. An old "recorded" left in place could pass for the success of this save.
    m_desk->clearNotice();
    [](QPointer<SamplesItemSheet> self, QPointer<SamplesState> desk) -> QCoro::Task<void> {
        co_await desk->saveCatalogueChanges();
        if (!self || !desk)
            co_return;
        // Edit mode ends only when the save was recorded and nothing is left dirty. If the piece
        // was saved but the unit still has changes, the form stays open with them.
        if (desk->notice() && desk->notice()->code == QLatin1String("recorded") && !self->unsaved()) {
            self->m_editing = false;
            self->sync();
        }
    }(this, m_desk);
}

// Builds a whole new read page from the desk and swaps it in. The caller must have checked that
// the desk exists and holds a record, as both are dereferenced without a test.
void SamplesItemSheet::rebuildReadView()
{
    SamplesState &desk = *m_desk;
    // Busy matters to this page only through the retry button, so it is folded into this one flag.
    // Going busy with a good image on show leaves the flag false and causes no rebuild.
    const bool retryImage = desk.detailImage().kind == SamplesImageState::Case::failed && !desk.busy();
    // Everything that decides how the page looks has to be among these inputs, or a change to it
    // would not be drawn. The appearance is one of them because the eye symbol below is tinted
    // into a pixmap when the page is built.
    ReadInputs inputs{desk.detail(), desk.detailImage(), retryImage, desk.loans(), desk.loansPartial(), currentAppearance()};
    // sync() runs on every desk change, so an unchanged page is kept as it is. The widget test
    // makes sure the first call builds a page whatever the stored inputs hold.
    if (m_readShown == inputs && m_readScroll->widget())
        return;
    m_readShown = std::move(inputs);
    const SamplesUnitDetail &d = *desk.detail().value();
    auto *page = new QWidget;
    setThemedBackground(page, samplesColour(palette::Name::surfaceRaised));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(24);
    // A stale record is still shown in full, with this warning above it; sync() keeps [ EDIT
    // DETAILS ] off for it.
    if (desk.detail().kind() == SamplesState::DetailLoad::Case::stale) {
        column->addWidget(themedLabel(QStringLiteral("Last loaded details. Refresh before relying on this unit’s status."),
                                      interFont(12), samplesColour(palette::Name::warning), page,
                                      QStringLiteral("samplesItemStale")));
    }
    auto *plate = new SamplesImagePlate(330, 330, page);
    plate->setImageState(desk.detailImage(), desk.detailPicture());
    column->addWidget(plate, 0, Qt::AlignHCenter);
    if (desk.detailImage().kind == SamplesImageState::Case::failed) {
        auto *retry = new OrvoCompactButton(QStringLiteral("[ RETRY IMAGE ]"), OrvoCompactButton::Kind::secondary, page);
        retry->setObjectName(QStringLiteral("samplesItemRetryImage"));
        retry->setEnabled(!desk.busy());
        connect(retry, &QAbstractButton::clicked, this, [this] {
            if (m_desk)
                m_desk->retryDetailImage();
        });
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    // Data in the page's column: the brand and collection on one line cut
    // with "…", the description wrapped, breaking a run too long for a line.
    column->addWidget(new ElidedLabel(d.brandName.toUpper() + QStringLiteral(" / ") + d.collectionName,
                                      withTracking(monoFont(11), 0.7), samplesColour(palette::Name::textMuted),
                                      Qt::ElideRight, page, QStringLiteral("samplesItemEyebrow")));
    if (d.description && !d.description->isEmpty())
        column->addWidget(new WrappingLabel(*d.description, interFont(14), samplesColour(palette::Name::textPrimary), page));
    QStringList unit;
    // Reference first, then size, skipping what is missing or empty: "A-12" and "M" read "A-12 ·
    // M", a size alone reads "M", and neither gives "Reference not recorded".
    for (const std::optional<QString> &part : {d.agencyReference, d.size}) {
        if (part && !part->isEmpty())
            unit.append(*part);
    }
    auto *facts = new QHBoxLayout;
    facts->setSpacing(18);
    facts->addWidget(new SamplesFact(QStringLiteral("Physical unit"),
                                     unit.isEmpty() ? QStringLiteral("Reference not recorded")
                                                    : unit.join(QStringLiteral(" · ")),
                                     page),
                     1, Qt::AlignTop);
    facts->addWidget(new SamplesFact(QStringLiteral("Current status"), samplesStatusLabel(d.custody), page), 1,
                     Qt::AlignTop);
    facts->addWidget(new SamplesFact(QStringLiteral("Condition"),
                                     d.condition ? wordsCapitalised(*d.condition) : QStringLiteral("Not recorded"), page),
                     1, Qt::AlignTop);
    column->addLayout(facts);

    auto *sharing = new QWidget(page);
    sharing->setObjectName(QStringLiteral("samplesItemSharing"));
    // One flag, d.exposed, picks the ink, the plate, the symbol and the text, so the four always
    // agree.
    const DynamicColor ink = d.exposed ? samplesColour(palette::Name::accent) : samplesColour(palette::Name::textMuted);
    setThemedPlate(sharing, ThemedPlate{d.exposed ? samplesColour(palette::Name::selectionFill)
                                                  : samplesColour(palette::Name::surfaceInset),
                                        std::nullopt, 6});
    auto *shareRow = new QHBoxLayout(sharing);
    shareRow->setContentsMargins(14, 14, 14, 14);
    shareRow->setSpacing(10);
    auto *eye = new QLabel(sharing);
    eye->setObjectName(QStringLiteral("samplesItemSharingSymbol"));
    eye->setPixmap(tintedSymbolIcon(d.exposed ? QStringLiteral("eye") : QStringLiteral("eye.slash"), ink).pixmap(14, 14));
    shareRow->addWidget(eye);
    shareRow->addWidget(themedLabel(d.exposed ? QStringLiteral("Collection shared with connected members")
                                              : QStringLiteral("Private collection · not shown to members"),
                                    interFont(12), ink, sharing));
    shareRow->addStretch(1);
    column->addWidget(sharing);

    if (d.internalNotes && !d.internalNotes->isEmpty()) {
        auto *notes = new QVBoxLayout;
        notes->setSpacing(7);
        notes->addWidget(themedLabel(QStringLiteral("INTERNAL NOTES"), monoFont(9), samplesColour(palette::Name::textMuted), page));
        notes->addWidget(new WrappingLabel(*d.internalNotes, interFont(12), samplesColour(palette::Name::textPrimary), page));
        notes->addWidget(themedLabel(QStringLiteral("Only your agency sees these notes."), interFont(11),
                                     samplesColour(palette::Name::textMuted), page));
        column->addLayout(notes);
    }

    auto *loans = new QVBoxLayout;
    loans->setSpacing(12);
    loans->addWidget(themedLabel(QStringLiteral("AGREED LOANS & RESERVATIONS"), withTracking(monoFont(10), 0.5),
                                 samplesColour(palette::Name::textMuted), page));
    const auto &list = desk.loans();
    // Loans are listed only from a current list. For any other state the page says so, since an
    // empty list would read as if the unit were free.
    if (list.isCurrent()) {
        int rows = 0;
        for (const SamplesLoan &loan : list.value().value_or(QList<SamplesLoan>())) {
            // Looks for this unit among the loan's units and skips the loan if it is not there.
            // The first match supplies the dates and status, so each loan gives at most one row.
            const auto held = std::find_if(loan.units.cbegin(), loan.units.cend(),
                                           [&](const SamplesLoanUnit &u) { return u.unitId == d.unitId; });
            if (held == loan.units.cend())
                continue;
            ++rows;
            auto *row = new QHBoxLayout;
            auto *texts = new QVBoxLayout;
            texts->setSpacing(5);
            // The brief is the member's text: cut with "…" so [ OPEN LOAN ] stays in view.
            texts->addWidget(new ElidedLabel(loan.brief.value_or(QStringLiteral("Sample loan")),
                                             interFont(13, FontWeight::Bold), samplesColour(palette::Name::textPrimary),
                                             Qt::ElideRight, page, QStringLiteral("samplesItemLoanBrief")));
            texts->addWidget(new ElidedLabel(samplesDayLabel(held->collectOn) + QStringLiteral(" – ")
                                                 + samplesDayLabel(held->returnOn) + QStringLiteral(" · ")
                                                 + samplesStatusLabel(held->phase),
                                             interFont(12), samplesColour(palette::Name::textMuted), Qt::ElideRight,
                                             page, QStringLiteral("samplesItemLoanDays")));
            row->addLayout(texts, 1);
            row->addStretch(1);
            auto *open = new OrvoCompactButton(QStringLiteral("[ OPEN LOAN ]"), OrvoCompactButton::Kind::secondary, page);
            open->setObjectName(QStringLiteral("samplesItemOpenLoan"));
            // The loan id is copied into the handler, because the loop's loan is out of reach by
            // the time of a click. The loan is selected before the area changes, and the dismissal
            // comes last, as nothing after it needs the sheet.
            connect(open, &QAbstractButton::clicked, this, [this, loanId = loan.loanId] {
                if (!m_desk)
                    return;
                m_desk->selectLoan(loanId);
                m_desk->setArea(SamplesArea::loans);
                if (m_dismiss)
                    m_dismiss();
            });
            row->addWidget(open);
            loans->addLayout(row);
        }
        // No matching row means one of two things: with a partial list more loans may still turn
        // up, with a full one there is no agreed loan. The text keeps them apart.
        if (rows == 0) {
            loans->addWidget(themedLabel(desk.loansPartial()
                                             ? QStringLiteral("No reservation in the loaded loans. More requests remain to load.")
                                             : QStringLiteral("No agreed loan in the current loan list."),
                                         interFont(12), samplesColour(palette::Name::textMuted), page));
            loans->addWidget(themedLabel(QStringLiteral("A request alone does not reserve a unit."), interFont(11),
                                         samplesColour(palette::Name::textMuted), page));
        }
    } else {
        loans->addWidget(themedLabel(QStringLiteral("Loan information is not current. Refresh before relying on availability."),
                                     interFont(12), samplesColour(palette::Name::textPrimary), page,
                                     QStringLiteral("samplesItemLoansNotCurrent")));
    }
    column->addLayout(loans);
    column->addStretch(1);
    // The scroll position is read before the old page goes and set again on the new one, so a
    // refresh does not throw the reader back to the top. A value beyond the new range is clamped
    // by the scroll bar.
    const int scrolled = m_readScroll->verticalScrollBar() ? m_readScroll->verticalScrollBar()->value() : 0;
    delete m_readScroll->takeWidget();
    m_readScroll->setWidget(page);
    m_readScroll->verticalScrollBar()->setValue(scrolled);
}

// Sets the whole sheet from the desk and m_editing, and can be run at any time and any number of
// times. Apart from the read page it changes widgets in place, using setters that do not trigger
// the handlers for operator edits.
void SamplesItemSheet::sync()
{
    if (!m_desk)
        return;
    SamplesState &desk = *m_desk;
    const auto &load = desk.detail();
    const std::optional<SamplesUnitDetail> &value = load.value();
    const bool current = load.isCurrent();
    const bool isLocked = locked();
    const bool isDirty = unsaved();
    const bool pending = itemPending();
    // Off while the console refuses writes, saying why on each control.
    const std::optional<QString> refusal = m_writeGate.refusal(desk);
    // Empty when writes are allowed, which also clears a tooltip left by an earlier refusal.
    const QString why = refusal.value_or(QString());

    // Edit mode wins over the piece name, and the general title stands in while no record is
    // loaded.
    m_heading->setTitle(m_editing ? QStringLiteral("Edit item") : value ? value->pieceName : QStringLiteral("Item details"));
    m_heading->setLocked(isLocked);

    // The missing record is tested before the edit flag, so the form is never on show without one.
    // Any load state other than failed shows the waiting page.
    if (!value) {
        if (load.kind() == SamplesState::DetailLoad::Case::failed) {
            const SamplesFailureText text = samplesFailureText(load.failureCode());
            m_failed->setTexts(text.title, text.detail);
            m_pages->setCurrentWidget(m_failed);
        } else {
            m_pages->setCurrentWidget(m_waiting);
        }
    } else if (m_editing) {
        m_pages->setCurrentIndex(3);
    } else {
        rebuildReadView();
        m_pages->setCurrentWidget(m_readScroll);
    }

    m_edit->setVisible(value && !m_editing);
    m_print->setVisible(value && !m_editing);
    // The print message belongs to the read view; leaving that view clears it, so it does not come
    // back with the next visit.
    if (!value || m_editing)
        m_printFailure->hide();
    m_closeRead->setVisible(value && !m_editing);
    m_closeOnly->setVisible(!value);
    m_cancelEdit->setVisible(value && m_editing);
    m_save->setVisible(value && m_editing);

    // Editing starts only from a current record, by an operator who may edit stock, while no
    // refusal stands.
    m_edit->setEnabled(desk.canEditStock() && current && !refusal);
    m_edit->setToolTip(why);
    // Printing needs a label code but neither a current record nor leave to write, as it changes
    // nothing on the desk.
    m_print->setEnabled(value && value->labelToken && !value->labelToken->isEmpty());
    holdSheetOpenWhileSending({m_cancelEdit}, isLocked);
    m_save->setText(samplesBracketed(pending ? QStringLiteral("Retry the same save") : QStringLiteral("Save changes")));
    // The cases are tested in order. Busy always turns saving off. A pending save of this item
    // turns it on even with nothing dirty or a record that is no longer current, because it
    // repeats the earlier save. Otherwise the record must be current and changed, the operator
    // allowed to edit stock, and no other inventory operation pending. A refusal of writes
    // overrides all of these.
    bool canSave = false;
    if (desk.busy())
        canSave = false;
    else if (pending)
        canSave = true;
    else
        canSave = desk.canEditStock() && current && isDirty && !desk.inventoryPending();
    m_save->setEnabled(canSave && !refusal);
    m_save->setToolTip(why);

    // The form shows the desk's texts; only a text that differs is set, so
    // the cursor stays where the operator types.
    const SamplesEditFields &fields = desk.editFields();
    // Locked fields take no typing but keep the focus, caret and selection
    // the operator left in them while a write runs.
    for (const auto &[edit, which] : m_fields) {
        const QString &text = fields.text(SamplesEditField(which));
        if (edit->text() != text)
            edit->setText(text);
        edit->setReadOnly(isLocked);
    }
    // The list is rebuilt each time so that an extra entry from an earlier record does not stay
    // behind.
    m_condition->clear();
    const QString &condition = fields.unitCondition;
    bool known = false;
    for (const ConditionOption &option : kConditions) {
        m_condition->addItem(QLatin1String(option.shown), QLatin1String(option.code));
        known = known || condition == QLatin1String(option.code);
    }
    // A condition outside the fixed list gets its own entry at the end, with the raw code as data:
    // "water damaged" shows as "Water Damaged", and an empty one as "Not recorded". This keeps the
    // box from showing a condition the record does not have, and findData() below always finds a
    // match.
    if (!known)
        m_condition->addItem(condition.isEmpty() ? QStringLiteral("Not recorded") : wordsCapitalised(condition), condition);
    m_condition->setCurrentIndex(m_condition->findData(condition));
    m_condition->setEnabled(!isLocked);
    // Compares the edited label with the one on the record, so typing the old code back hides the
    // note again.
    m_labelNote->setVisible(value && fields.unitLabel != present(value->labelToken));
    m_replaceImage->setEnabled(desk.canEditStock() && !refusal);
    m_replaceImage->setToolTip(why);
    m_editImage->setImageState(desk.detailImage(), desk.detailPicture());

    const std::optional<SamplesExtraUnit> &extra = desk.extraUnit();
    // Either the button or the fields are visible, never both, depending on whether the desk holds
    // an extra unit.
    m_addUnit->setVisible(!extra);
    m_extraFields->setVisible(extra.has_value());
    // A new unit cannot be started while the piece or unit has unsaved edits; they have to be
    // saved or discarded first.
    m_addUnit->setEnabled(!isLocked && !isDirty && !refusal);
    m_addUnit->setToolTip(why);
    // Without an extra unit the texts are empty, so what was typed for the last one is cleared
    // from the fields.
    const std::pair<QLineEdit *, QString> extras[] = {
        {m_extraSize, extra ? extra->size : QString()},
        {m_extraReference, extra ? extra->reference : QString()},
        {m_extraLabel, extra ? extra->label : QString()},
    };
    for (const auto &[edit, text] : extras) {
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(!isLocked);
    }
    // Follows busy, not the wider lock: a pending inventory operation disables the three fields
    // above but leaves this button on.
    m_saveExtra->setEnabled(!desk.busy() && !refusal);
    m_saveExtra->setToolTip(why);
}

} // namespace orvo
