/*
 * Lets the operator pick an inventory CSV, shows the importer's verdict on its rows, and starts
 * the import of the ready ones. The constructor builds the fixed widgets once; sync() then decides
 * from the importer and the desk which of them are visible, enabled and what they say. The changed
 * signals of both end in sync(), so the import and draft buttons only give their order and the
 * screen follows. A path goes from choose() through fileChosen() to the importer, and its rows
 * come back through rebuildRows(). The importer's lock is what refuses a close.
 */
#include "samples/views/SamplesImportSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "samples/SamplesState.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace {

// An outcome not named here, such as "duplicate", falls through to the muted colour, so a new
// outcome that needs the operator must be added to the first test to stand out.
palette::Name resultColour(const QString &outcome)
{
    if (outcome == QLatin1String("invalid") || outcome == QLatin1String("retry"))
        return palette::Name::warning;
    if (outcome == QLatin1String("ready") || outcome == QLatin1String("imported"))
        return palette::Name::accent;
    return palette::Name::textMuted;
}

} // namespace

// The sheet owns its importer and ends it in the destructor. The desk is only borrowed and is
// tested for null before later use, as is the dismiss callback, which may be empty.
SamplesImportSheet::SamplesImportSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_desk(&desk)
    , m_dismiss(std::move(dismiss))
    , m_import(std::make_unique<SamplesImport>(desk))
{
    setObjectName(QStringLiteral("samplesImportSheet"));
    // A cancelled dialog gives an empty string, which fileChosen() takes as no choice, leaving the
    // current file and its review alone.
    m_chooseFile = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Choose inventory CSV"), QString(),
                                            QStringLiteral("CSV files (*.csv)"));
    };
    const SamplesSheetParts parts = buildSamplesSheet(this, desk, QSize(840, 650), QStringLiteral("Import inventory"),
                                                      QStringLiteral("Review the file before any units are created."),
                                                      [this] {
                                                          if (m_dismiss)
                                                              m_dismiss();
                                                      },
                                                      false);
    m_heading = parts.heading;
    const SamplesSheetScroll form = samplesSheetScroll(parts.body, 26, 20);
    parts.column->addWidget(form.scroll, 1);
    QWidget *page = form.scroll->widget();
    QVBoxLayout *column = form.column;

    // This block and m_chosen below take turns: sync() shows this one while the importer has no
    // filename and the other as soon as it has one.
    m_empty = new QWidget(page);
    {
        auto *empty = new QVBoxLayout(m_empty);
        empty->setContentsMargins(0, 0, 0, 0);
        empty->setSpacing(20);
        auto *symbol = new QLabel(m_empty);
        symbol->setPixmap(
            tintedSymbolIcon(QStringLiteral("doc.text"), samplesColour(palette::Name::textMuted)).pixmap(32, 32));
        empty->addWidget(symbol);
        empty->addWidget(themedLabel(QStringLiteral("Bring a collection into your showroom."),
                                     interFont(19, FontWeight::Bold), samplesColour(palette::Name::textPrimary), m_empty));
        // The columns and limits are plain text here and nothing in this sheet enforces them, so
        // this sentence has to be changed by hand together with the importer's own rules.
        QLabel *what = themedLabel(QStringLiteral("Choose a UTF-8 CSV with Sample ID, Piece, Brand and Collection. Size, "
                                                  "Description and Label are optional. Up to 500 rows, 2 MB."),
                                   interFont(13), samplesColour(palette::Name::textMuted), m_empty);
        what->setWordWrap(true);
        empty->addWidget(what);
        m_chooseFirst = new OrvoPrimaryButton(QStringLiteral("[ CHOOSE INVENTORY CSV… ]"), m_empty);
        m_chooseFirst->setObjectName(QStringLiteral("samplesImportChoose"));
        empty->addWidget(m_chooseFirst, 0, Qt::AlignLeft);
    }
    column->addWidget(m_empty);

    m_chosen = new QWidget(page);
    {
        auto *chosen = new QVBoxLayout(m_chosen);
        chosen->setContentsMargins(0, 0, 0, 0);
        chosen->setSpacing(20);
        auto *fileLine = new QHBoxLayout;
        // A file's name is outside text: cut in its middle, keeping ".CSV".
        m_filename = new ElidedLabel({}, withTracking(monoFont(10), 0.8), samplesColour(palette::Name::textPrimary),
                                     Qt::ElideMiddle, m_chosen, QStringLiteral("samplesImportFilename"));
        fileLine->addWidget(m_filename, 1);
        m_chooseAnother =
            new OrvoCompactButton(QStringLiteral("[ CHOOSE ANOTHER FILE… ]"), OrvoCompactButton::Kind::secondary, m_chosen);
        m_chooseAnother->setObjectName(QStringLiteral("samplesImportChooseAnother"));
        fileLine->addWidget(m_chooseAnother);
        chosen->addLayout(fileLine);
        m_loading = new QWidget(m_chosen);
        auto *loading = new QHBoxLayout(m_loading);
        loading->setContentsMargins(0, 0, 0, 0);
        auto *progress = new QProgressBar(m_loading);
        // An empty range makes Qt draw a busy bar that just moves, since the check reports no
        // share done.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedWidth(80);
        loading->addWidget(progress);
        loading->addWidget(themedLabel(QStringLiteral("Checking references against the current inventory…"),
                                       interFont(12), samplesColour(palette::Name::textMuted), m_loading));
        loading->addStretch(1);
        chosen->addWidget(m_loading);
        m_review = new QWidget(m_chosen);
        auto *review = new QVBoxLayout(m_review);
        review->setContentsMargins(0, 0, 0, 0);
        review->setSpacing(12);
        m_summary = themedLabel({}, interFont(13), samplesColour(palette::Name::textPrimary), m_review,
                                QStringLiteral("samplesImportSummary"));
        review->addWidget(m_summary);
        auto *heads = new QHBoxLayout;
        heads->setSpacing(14);
        // A width of 0 leaves the head free to stretch. The 125 and 190 given below, and the
        // spacing of 14, are repeated for the cells in rebuildRows() and must change together, or
        // the heads no longer stand over their columns.
        auto head = [this](const QString &text, int width) {
            QLabel *label = themedLabel(text, monoFont(9), samplesColour(palette::Name::textMuted), m_review);
            if (width)
                label->setFixedWidth(width);
            return label;
        };
        heads->addWidget(head(QStringLiteral("SAMPLE ID"), 125));
        heads->addWidget(head(QStringLiteral("PIECE / COLLECTION"), 0), 1);
        heads->addWidget(head(QStringLiteral("RESULT"), 190));
        review->addLayout(heads);
        // Holds row lines only: rebuildRows() empties this layout completely, so a widget added
        // here for another purpose would be deleted with them.
        m_rows = new QVBoxLayout;
        m_rows->setSpacing(0);
        review->addLayout(m_rows);
        QLabel *note = themedLabel(
            QStringLiteral("Sample ID → unit reference · Piece → catalogue name · Brand and Collection → destination. New "
                           "collections stay private. Existing shared collections are refused by this importer."),
            interFont(11), samplesColour(palette::Name::textMuted), m_review);
        note->setWordWrap(true);
        review->addWidget(note);
        m_recorded = themedLabel({}, interFont(12), samplesColour(palette::Name::accent), m_review,
                                 QStringLiteral("samplesImportRecorded"));
        review->addWidget(m_recorded);
        chosen->addWidget(m_review);
    }
    column->addWidget(m_chosen);

    // A creator draft on the desk blocks a new file until it is settled.
    m_draftBox = new QWidget(page);
    {
        auto *draft = new QVBoxLayout(m_draftBox);
        draft->setContentsMargins(0, 0, 0, 0);
        draft->setSpacing(10);
        m_draftReason = themedLabel({}, interFont(12), samplesColour(palette::Name::warning), m_draftBox,
                                    QStringLiteral("samplesImportDraftReason"));
        m_draftReason->setWordWrap(true);
        draft->addWidget(m_draftReason);
        auto *buttons = new QHBoxLayout;
        m_resume = new OrvoCompactButton(QStringLiteral("[ RESUME THE ITEM ]"), OrvoCompactButton::Kind::secondary, m_draftBox);
        m_resume->setObjectName(QStringLiteral("samplesImportResumeDraft"));
        m_discardDraft =
            new OrvoCompactButton(QStringLiteral("[ DISCARD THE ITEM DRAFT ]"), OrvoCompactButton::Kind::secondary, m_draftBox);
        m_discardDraft->setObjectName(QStringLiteral("samplesImportDiscardDraft"));
        buttons->addWidget(m_resume);
        buttons->addWidget(m_discardDraft);
        buttons->addStretch(1);
        draft->addLayout(buttons);
    }
    column->addWidget(m_draftBox);
    m_issue = themedLabel({}, interFont(12), samplesColour(palette::Name::warning), page, QStringLiteral("samplesImportIssue"));
    m_issue->setWordWrap(true);
    column->addWidget(m_issue);
    column->addStretch(1);

    QHBoxLayout *footer = addSamplesSheetFooter(parts, 22, 8);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), footer->parentWidget());
    m_cancel->setObjectName(QStringLiteral("samplesImportCancel"));
    // Made without a text because sync() words it from the ready count, or as importing during a
    // run.
    m_run = new OrvoPrimaryButton({}, footer->parentWidget());
    m_run->setObjectName(QStringLiteral("samplesImportRun"));
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    footer->addWidget(m_run);

    connect(m_chooseFirst, &QAbstractButton::clicked, this, &SamplesImportSheet::choose);
    connect(m_chooseAnother, &QAbstractButton::clicked, this, &SamplesImportSheet::choose);
    // Asks the lock itself, so a click during a locked import does nothing even if the button
    // could still be pressed.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (!m_import->locked() && m_dismiss)
            m_dismiss();
    });
    // No condition is tested here; sync() states them all where it enables the button, so a new
    // precondition for a run belongs there.
    connect(m_run, &QAbstractButton::clicked, this, [this] { m_import->runImport(); });
    // Neither draft button touches the widgets. The desk's change signal brings sync(), which
    // takes the box down once the importer reports no blocker.
    connect(m_resume, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->createCatalogueItem();
    });
    connect(m_discardDraft, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->cancelCreator();
    });
    connect(m_import.get(), &SamplesImport::changed, this, &SamplesImportSheet::sync);
    connect(&desk, &SamplesState::changed, this, &SamplesImportSheet::sync);
    // The first call is needed because everything built above is still in no particular state:
    // both main blocks would show and the run button would have no text.
    sync();
}

SamplesImportSheet::~SamplesImportSheet()
{
    // The import's end tells the desk, whose change must not reach this
    // half-destroyed sheet.
    if (m_desk)
        disconnect(m_desk, nullptr, this, nullptr);
    // The importer's own signal is cut before it is destroyed, for the same reason as the desk's.
    // After the reset m_import is null, and sync() and refusesClose() use it untested, so nothing
    // may call them from here on.
    disconnect(m_import.get(), nullptr, this, nullptr);
    m_import.reset();
}

// The same lock that stops the Cancel button and locks the heading, so the ways out of the sheet
// agree.
bool SamplesImportSheet::refusesClose() const
{
    return m_import->locked();
}

bool SamplesImportSheet::holdsInput() const
{
    // The review is read again from the file; nothing typed is kept here.
    return false;
}

// The file dialog runs its own event loop, so the desk and the importer can change while it is
// open. That is why fileChosen() asks whether a file may be chosen after the path is back, not
// only before the dialog.
void SamplesImportSheet::choose()
{
    if (m_chooseFile)
        fileChosen(m_chooseFile(this));
}

void SamplesImportSheet::fileChosen(const QString &path)
{
    if (path.isEmpty() || !m_import->canChooseFile())
        return;
    m_import->chooseFile(path);
}

// sync() runs on each change of the desk or the importer, so the lines are torn down only when the
// list of keys differs from the last one. A key joins id, outcome and explanation: a row going
// from "ready" to "imported" changes its key, and then all lines are made anew, not just that one.
void SamplesImportSheet::rebuildRows()
{
    QStringList shown;
    for (const SamplesImportRow &row : m_import->rows())
        shown.append(QString::number(row.id) + row.outcome + row.explanation);
    if (shown == m_shownRows)
        return;
    m_shownRows = shown;
    // takeAt() hands over the layout item but the item does not own its widget, so both are
    // deleted. The line's labels are its children and go with it.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SamplesImportRow &row : m_import->rows()) {
        auto *line = new QWidget(m_review);
        line->setObjectName(QStringLiteral("samplesImportRow"));
        auto *cells = new QHBoxLayout(line);
        cells->setContentsMargins(0, 6, 0, 6);
        cells->setSpacing(14);
        // The file's cells are cut with "…" to their columns.
        auto *reference = new ElidedLabel(row.draft.reference.isEmpty() ? QStringLiteral("—") : row.draft.reference,
                                          interFont(12), samplesColour(palette::Name::textPrimary), Qt::ElideRight, line);
        reference->setFixedWidth(125);
        cells->addWidget(reference, 0, Qt::AlignTop);
        auto *piece = new QVBoxLayout;
        piece->setSpacing(5);
        // With piece "Coat" and size "38" this reads "Coat · 38"; without a size it is just
        // "Coat", with no trailing dot.
        piece->addWidget(new ElidedLabel(row.draft.size.isEmpty() ? row.draft.piece
                                                                  : row.draft.piece + QStringLiteral(" · ") + row.draft.size,
                                         interFont(12), samplesColour(palette::Name::textPrimary), Qt::ElideRight, line));
        piece->addWidget(new ElidedLabel(row.draft.brand + QStringLiteral(" / ") + row.draft.collection, interFont(11),
                                         samplesColour(palette::Name::textMuted), Qt::ElideRight, line));
        cells->addLayout(piece, 1);
        QLabel *result = themedLabel(row.explanation, interFont(12), samplesColour(resultColour(row.outcome)), line,
                                     QStringLiteral("samplesImportResult"));
        result->setFixedWidth(190);
        // The explanation wraps where the file's cells are cut, so a reason is readable in full.
        // Lines may therefore grow tall, and the top alignment keeps the reference level with the
        // first line of the result.
        result->setWordWrap(true);
        cells->addWidget(result, 0, Qt::AlignTop);
        m_rows->addWidget(line);
    }
}

// Works everything out afresh from the importer and the desk, keeping no state of its own but the
// row keys, so it can run at any time and any number of times.
void SamplesImportSheet::sync()
{
    if (!m_desk)
        return;
    SamplesState &desk = *m_desk;
    SamplesImport &import = *m_import;
    const bool locked = import.locked();
    const int imported = import.importedCount();
    const int ready = import.readyCount();
    // One value serves three places: it disables both choose buttons, shows the draft box, and is
    // the reason written in it.
    const std::optional<QString> blocker = import.fileBlocker();
    m_heading->setLocked(locked);

    const bool chosen = !import.filename().isEmpty();
    m_empty->setVisible(!chosen);
    m_chosen->setVisible(chosen);
    m_chooseFirst->setEnabled(!locked && !blocker);
    m_filename->setFullText(import.filename().toUpper());
    // Stricter than the first button: once a unit of this file is recorded, or while the desk
    // holds a creator draft, the file can't be swapped for another, so the counts on show stay
    // those of the import that made them.
    m_chooseAnother->setEnabled(!locked && imported == 0 && !desk.creator() && !blocker);
    m_loading->setVisible(import.loading());
    // Loading and review exclude each other. A file that finished loading without rows shows
    // neither, just its name and the issue if there is one.
    m_review->setVisible(!import.loading() && !import.rows().isEmpty());
    // During loading the old lines stay as they are, hidden with the review, and are compared
    // again when it ends.
    if (!import.loading())
        rebuildRows();

    int duplicates = 0;
    int invalid = 0;
    for (const SamplesImportRow &row : import.rows()) {
        // The comparison counts as 1 or 0, so each sum is the number of rows with that outcome.
        duplicates += row.outcome == QLatin1String("duplicate");
        invalid += row.outcome == QLatin1String("invalid");
    }
    const QLocale locale;
    // Every row is counted: once some are recorded, they are said too.
    m_summary->setText(locale.toString(import.rows().size()) + QStringLiteral(" rows · ")
                       + (imported > 0 ? locale.toString(imported) + QStringLiteral(" imported · ") : QString())
                       + locale.toString(ready) + QStringLiteral(" ready · ") + locale.toString(duplicates)
                       + QStringLiteral(" already exist · ") + locale.toString(invalid) + QStringLiteral(" need attention"));
    m_recorded->setText(QStringLiteral("✓ ") + locale.toString(imported)
                        + QStringLiteral(" units recorded. Duplicates and invalid rows were not imported."));
    m_recorded->setVisible(imported > 0);

    // Kept hidden during a run, so the operator can't resume or discard a draft from here while
    // the import is working.
    m_draftBox->setVisible(blocker.has_value() && !import.running());
    m_draftReason->setText(blocker.value_or(QString()));
    m_resume->setEnabled(!desk.busy());
    // Discarding asks for more than resuming: a pending inventory write also holds it back, while
    // resuming only waits until the desk is not busy.
    m_discardDraft->setEnabled(!desk.busy() && !desk.inventoryPending());
    m_issue->setText(import.issue().value_or(QString()));
    m_issue->setVisible(import.issue().has_value());

    // Only the wording changes; the click does the same under either label.
    m_cancel->setText(imported > 0 ? QStringLiteral("[ CLOSE ]") : QStringLiteral("[ CANCEL ]"));
    holdSheetOpenWhileSending({m_cancel}, locked);
    // Once the ready rows are recorded, CLOSE is the way on, not an import of none.
    m_run->setVisible(!import.rows().isEmpty() && !(ready == 0 && imported > 0 && !import.running()));
    m_run->setText(import.running() ? samplesBracketed(QStringLiteral("Importing…"))
                                    : samplesBracketed(QStringLiteral("Import %1 ready units").arg(ready)));
    // A refusal both disables the button and becomes its tooltip. The other conditions leave the
    // tooltip empty, since the summary, the loading line or the button's own text already shows
    // most of them.
    const std::optional<QString> refusal = m_writeGate.refusal(desk);
    m_run->setEnabled(!import.running() && !import.loading() && ready > 0 && desk.session().isReady() && !refusal);
    m_run->setToolTip(refusal.value_or(QString()));
}

} // namespace orvo
