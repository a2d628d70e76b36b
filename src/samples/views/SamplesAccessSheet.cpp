/*
 * Lets an operator choose which collections connected members can see, and saves the differences
 * as one plan. `m_baseline` is a snapshot of the desk's collections and `m_desired` holds the
 * choice for each; changes() is the difference between them, and save() hands it to the desk. Each
 * change signal of the desk leads to sync(), which redraws the controls but leaves the snapshot
 * alone. Only reloadReview() takes a new snapshot, on request or after a successful save.
 */
#include "samples/views/SamplesAccessSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

SamplesAccessSheet::SamplesAccessSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_desk(&desk)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("samplesAccessSheet"));
    // Read here just for the sheet's height; reloadReview() reads it again at the end of the
    // constructor.
    m_baseline = desk.collections();
    const SamplesSheetParts parts = buildSamplesSheet(this, desk, QSize(650, sheetHeight(m_baseline.size())),
                                                      QStringLiteral("Member access"), std::nullopt, [this] {
                                                          if (m_dismiss)
                                                              m_dismiss();
                                                      },
                                                      false);
    m_heading = parts.heading;
    const SamplesSheetScroll form = samplesSheetScroll(parts.body, 26, 20);
    parts.column->addWidget(form.scroll, 1);
    QWidget *page = form.scroll->widget();
    QVBoxLayout *column = form.column;
    column->addWidget(themedLabel(QStringLiteral("Choose the collections your connected members can browse."),
                                  interFont(15, FontWeight::Bold), samplesColour(palette::Name::textPrimary), page));
    m_partial = themedLabel(
        QStringLiteral("Showing collections in the loaded inventory. Load the remaining stock to review all collections."),
        interFont(12), samplesColour(palette::Name::warning), page, QStringLiteral("samplesAccessPartial"));
    m_partial->setWordWrap(true);
    column->addWidget(m_partial);
    m_empty = themedLabel(
        QStringLiteral("No collections are available yet. Add inventory to create the first private collection."),
        interFont(13), samplesColour(palette::Name::textPrimary), page, QStringLiteral("samplesAccessEmpty"));
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(20);
    column->addLayout(m_rows);
    m_updated = new QWidget(page);
    m_updated->setObjectName(QStringLiteral("samplesAccessUpdated"));
    auto *updated = new QHBoxLayout(m_updated);
    updated->setContentsMargins(0, 0, 0, 0);
    auto *check = new QLabel(m_updated);
    check->setPixmap(
        tintedSymbolIcon(QStringLiteral("checkmark.circle"), samplesColour(palette::Name::accent)).pixmap(13, 13));
    updated->addWidget(check);
    updated->addWidget(themedLabel(QStringLiteral("Access updated"), interFont(13), samplesColour(palette::Name::accent),
                                   m_updated));
    updated->addStretch(1);
    column->addWidget(m_updated);
    m_issue = themedLabel({}, interFont(12), samplesColour(palette::Name::warning), page,
                          QStringLiteral("samplesAccessIssue"));
    m_issue->setWordWrap(true);
    column->addWidget(m_issue);
    m_reload = new OrvoSecondaryButton(QStringLiteral("[ RELOAD THIS REVIEW ]"), page);
    m_reload->setObjectName(QStringLiteral("samplesAccessReload"));
    column->addWidget(m_reload, 0, Qt::AlignLeft);
    column->addStretch(1);
    connect(m_reload, &QAbstractButton::clicked, this, &SamplesAccessSheet::reloadReview);

    QHBoxLayout *footer = addSamplesSheetFooter(parts, 22, 8);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), footer->parentWidget());
    m_cancel->setObjectName(QStringLiteral("samplesAccessCancel"));
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ACCESS ]"), footer->parentWidget());
    m_save->setObjectName(QStringLiteral("samplesAccessSave"));
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    footer->addWidget(m_save);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss)
            m_dismiss();
    });
    connect(m_save, &QAbstractButton::clicked, this, &SamplesAccessSheet::save);

    connect(&desk, &SamplesState::changed, this, &SamplesAccessSheet::sync);
    // Must stay last: it builds the rows, sets the tab order through the reload, cancel and save
    // buttons, and runs sync(), which uses the widgets made above.
    reloadReview();
}

// Two collections give 490; four would give 690 and are held at 640, where the list scrolls. Used
// once, when the sheet is built, so a later reload does not resize it.
int SamplesAccessSheet::sheetHeight(qsizetype collections)
{
    return int(qMin<qsizetype>(290 + 100 * collections, 640));
}

// Throws away unsaved choices and starts again from the desk's present collections.
void SamplesAccessSheet::reloadReview()
{
    if (!m_desk)
        return;
    m_baseline = m_desk->collections();
    m_desired.clear();
    for (const SamplesStockUnit &row : m_baseline)
        m_desired.insert(row.collectionId, row.exposed);
    // sync() pairs controls with snapshot rows by index, so the controls must match the new
    // snapshot before the calls below can lead to it.
    rebuildRows();
    m_desk->clearAccessIssue();
    sync();
}

// Compares with the snapshot and not with a record of clicks. If A is shared and B hidden, ticking
// B and switching A off and on again gives one entry, B with `shared` true. The revision sent is
// the one the snapshot held, even if the desk has loaded a newer one since.
QList<SamplesExposureReview> SamplesAccessSheet::changes() const
{
    QList<SamplesExposureReview> out;
    for (const SamplesStockUnit &row : m_baseline) {
        const bool shared = m_desired.value(row.collectionId, row.exposed);
        if (shared != row.exposed)
            out.append({row.collectionId, row.collectionName, shared, row.collectionRevision});
    }
    return out;
}

// A plan the desk still holds after it stops being busy locks the sheet too: the boxes stay off,
// and the save button offers that same plan again.
bool SamplesAccessSheet::locked() const
{
    return m_desk && (m_desk->busy() || m_desk->accessPlan());
}

bool SamplesAccessSheet::refusesClose() const
{
    return locked();
}

bool SamplesAccessSheet::holdsInput() const
{
    // Becomes false after a successful save, because the reload makes the choices equal to the new
    // snapshot.
    return !changes().isEmpty();
}

void SamplesAccessSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves only an unchanged, unlocked review.
    if (event->key() == Qt::Key_Escape) {
        if (!locked() && changes().isEmpty() && m_dismiss)
            m_dismiss();
        // A refused Escape is accepted as well; otherwise the event would travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SamplesAccessSheet::rebuildRows()
{
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so both
    // are deleted here. The row's labels and check box go with their box. This happens at once, so
    // the method must not run from a check box's own signal; the click handler below calls only
    // sync().
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rowControls.clear();
    // The constructor added `m_rows` to the page's column, so this is the scrolled page.
    QWidget *page = m_rows->parentWidget();
    for (const SamplesStockUnit &row : m_baseline) {
        auto *box = new QWidget(page);
        auto *rowColumn = new QVBoxLayout(box);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(15);
        auto *line = new QHBoxLayout;
        line->setSpacing(20);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(6);
        // A row's names take one line each, cut with "…", beside the box.
        texts->addWidget(new ElidedLabel(row.brandName.toUpper(), monoFont(10), samplesColour(palette::Name::textMuted),
                                         Qt::ElideRight, box));
        texts->addWidget(new ElidedLabel(row.collectionName, interFont(15, FontWeight::Bold),
                                         samplesColour(palette::Name::textPrimary), Qt::ElideRight, box));
        QLabel *status = themedLabel({}, interFont(11), samplesColour(palette::Name::textMuted), box);
        texts->addWidget(status);
        line->addLayout(texts, 1);
        auto *share = new QCheckBox(box);
        share->setObjectName(QStringLiteral("samplesAccessShare"));
        share->setAccessibleName(QStringLiteral("Share ") + row.brandName + QStringLiteral(" / ") + row.collectionName);
        line->addWidget(share);
        rowColumn->addLayout(line);
        rowColumn->addWidget(samplesRule(box));
        m_rows->addWidget(box);
        m_rowControls.append({share, status});
        // Listens to clicked and not toggled: sync() calls setChecked(), which emits toggled but
        // not clicked, so a redraw never counts as a choice. The id is copied because `row` refers
        // into the snapshot, which the next reload replaces.
        connect(share, &QCheckBox::clicked, this, [this, id = row.collectionId](bool on) {
            m_desired.insert(id, on);
            // A new choice after a save turns "Saved" and "[ DONE ]" back into the normal labels.
            m_completed = false;
            sync();
        });
    }
    // Rows made after the buttons under them: Tab still reads the list
    // first, then the reload and the footer.
    if (!m_rowControls.isEmpty()) {
        QWidget *previous = m_rowControls.last().first;
        for (QWidget *next : std::initializer_list<QWidget *>{m_reload, m_cancel, m_save}) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
}

void SamplesAccessSheet::save()
{
    if (!m_desk)
        return;
    std::optional<QList<SamplesExposureReview>> planned;
    // Left empty when the desk already holds a plan, so a retry sends no newly computed list.
    if (!m_desk->accessPlan())
        planned = changes();
    // The lambda captures nothing and takes everything as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The sheet may be closed during the wait, hence the guarded pointers.
    [](QPointer<SamplesAccessSheet> self, QPointer<SamplesState> desk,
       std::optional<QList<SamplesExposureReview>> plan) -> QCoro::Task<void> {
        co_await desk->applyAccessPlan(std::move(plan));
        // With an issue or a plan still held the save did not finish, so the snapshot and the
        // operator's choices stay as they are.
        if (!self || !desk || desk->accessIssue() || desk->accessPlan())
            co_return;
        self->reloadReview();
        // reloadReview() does not touch this flag and has already redrawn without it, so a second
        // sync() is needed to show "Saved" and "Access updated".
        self->m_completed = true;
        self->sync();
    }(this, m_desk, std::move(planned));
}

// Derives the look of the sheet from the desk, the snapshot and the choices, and changes none of
// them, so it can run on any signal and any number of times.
void SamplesAccessSheet::sync()
{
    if (!m_desk)
        return;
    SamplesState &desk = *m_desk;
    const bool isLocked = locked();
    const bool hasIssue = desk.accessIssue().has_value();
    // The console's refusal (a paused session too), else the desk's read-only.
    const QString readOnly = m_writeGate.refusal(desk).value_or(QString());
    m_heading->setLocked(isLocked);
    m_partial->setVisible(desk.stockMore().has_value());
    m_empty->setVisible(m_baseline.isEmpty());
    // Both lengths are checked because the two lists are filled at different moments.
    for (qsizetype i = 0; i < m_rowControls.size() && i < m_baseline.size(); ++i) {
        const SamplesStockUnit &row = m_baseline[i];
        const bool shared = m_desired.value(row.collectionId, row.exposed);
        auto [box, status] = m_rowControls[i];
        box->setChecked(shared);
        // A read-only desk cannot save a choice: none is taken.
        box->setEnabled(!isLocked && !hasIssue && readOnly.isEmpty());
        box->setToolTip(readOnly);
        status->setText(shared ? QStringLiteral("Visible to connected members") : QStringLiteral("Hidden from members"));
        setThemedLabelColor(status, samplesColour(shared ? palette::Name::accent : palette::Name::textMuted));
    }
    m_updated->setVisible(m_completed);
    m_issue->setText(desk.accessIssue().value_or(QString()));
    m_issue->setVisible(hasIssue);
    // Reloading is offered only when no plan is held; with one, the way on is the retry button.
    m_reload->setVisible(hasIssue && !desk.accessPlan());
    m_reload->setEnabled(!desk.busy());

    m_cancel->setText(m_completed ? QStringLiteral("[ DONE ]") : QStringLiteral("[ CANCEL ]"));
    holdSheetOpenWhileSending({m_cancel}, isLocked);
    QString title;
    // The order decides the label: busy wins over completed, and completed over a held plan.
    if (desk.busy())
        title = QStringLiteral("Saving…");
    else if (m_completed)
        title = QStringLiteral("Saved");
    else if (!desk.accessPlan())
        title = QStringLiteral("Save access");
    else
        title = QStringLiteral("Retry the same changes");
    m_save->setText(samplesBracketed(title));
    bool enabled = false;
    // A held plan enables the button without asking for changes or for canEditStock(), since the
    // retry does not use the boxes. A new plan needs at least one change, no open issue and a desk
    // that can edit stock. A read-only reason overrules both.
    if (desk.busy())
        enabled = false;
    else if (desk.accessPlan())
        enabled = true;
    else
        enabled = !changes().isEmpty() && !hasIssue && desk.canEditStock();
    if (!readOnly.isEmpty())
        enabled = false;
    m_save->setEnabled(enabled);
    // Disabled for lack of changes, the button shows no tooltip, because `readOnly` is then empty.
    m_save->setToolTip(enabled ? QString() : readOnly);
}

} // namespace orvo
