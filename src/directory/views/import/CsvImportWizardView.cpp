/*
 * Builds the import wizard's content: a header, a stack of five pages and a footer with Back and
 * Forward, over a CsvImportWizardModel that holds the step and the data. Control runs in a circle:
 * a click calls the model, the model emits changed(), and sync() sets the widgets from the model
 * again. The pages stand in the stack in step order, because sync() uses the step's number as the
 * page index. Destroying the view resets the store's import unless the model is already closed.
 */
#include "directory/views/import/CsvImportWizardView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ActionText.h"
#include "design/kit/WriteControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/csv/CsvColumns.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/import/CsvImportReview.h"
#include "directory/views/import/CsvImportWizardParts.h"
#include "editorial/DiscoveryTalentType.h"
#include "workspace/WorkspaceWrites.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace wc = csv_wizard::colors;
using csv_wizard::plural;

// The panels are passed in as functions, so a caller can put others in place of these native
// dialogs. A cancelled dialog returns an empty path, which becomes nullopt here; chooseFile() and
// saveTemplate() then stop without touching the model or the note.
CsvImportWizardView::FilePanels CsvImportWizardView::standardFilePanels()
{
    FilePanels panels;
    panels.chooseCsv = [](QWidget *parent) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Select a CSV file to import contacts from"),
                                                          QString(), QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    panels.chooseTemplateTarget = [](QWidget *parent) -> std::optional<QString> {
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save CSV template"),
                                                          QStringLiteral("orvo_contacts_template.csv"),
                                                          QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    return panels;
}

// Creates the widgets once and leaves their changing texts, visibility and enabled state to
// sync(). The model is a child of this view and lives no longer than it does. `panels` may hold
// empty functions: the two methods that use them check first.
CsvImportWizardView::CsvImportWizardView(DirectoryState &store, QUuid tenantId, FilePanels panels, QWidget *parent)
    : QWidget(parent)
    , m_model(new CsvImportWizardModel(store, tenantId, this))
    , m_panels(std::move(panels))
{
    setObjectName(QStringLiteral("csvImportWizard"));
    setFixedSize(740, 680);
    setThemedBackground(this, wc::sheet());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 16, 24, 16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(themedLabel(QStringLiteral("IMPORT"), monoFont(9), wc::tertiary(), header));
    m_title = themedLabel(QString(), interFont(15, FontWeight::Black), wc::ink(), header, QStringLiteral("stepTitle"));
    titles->addWidget(m_title);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    // Kept through a plain widget pointer; sync() casts it back, so nothing but a StepIndicator
    // may be assigned here.
    m_indicator = new csv_wizard::StepIndicator(header);
    headerRow->addWidget(m_indicator);
    headerRow->addStretch(1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), wc::grey()));
    close->setToolTip(QStringLiteral("Close"));
    // Closed as Escape closes it: never while the import runs, or its outcome
    // goes unseen; the sheet then says why it stays, as it does for Escape.
    connect(close, &QToolButton::clicked, this, [this] {
        // While refusesClose() holds, the model is not asked to close. The refusal goes to the
        // sheet host instead, and only if this view sits in a QDialog that has one; otherwise the
        // click does nothing.
        if (!refusesClose()) {
            m_model->closeWizard();
        } else if (auto *dialog = qobject_cast<QDialog *>(window())) {
            if (SheetHost *host = SheetHost::of(*dialog))
                host->refuseCloseIfLocked();
        }
    });
    m_close = close;
    headerRow->addWidget(close);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    // The order in which the five pages are added below is the order of CSVImportStep: file,
    // mapping, review, importing, summary. A page put in between without a matching step would
    // make sync() show the wrong one.
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);

    // Step 1: the file.
    {
        auto *page = new QWidget(m_pages);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(24);
        layout->addStretch(1);
        auto *icon = new QLabel(page);
        setTintedSymbol(icon, QStringLiteral("doc.text"), 40, wc::tertiary());
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(themedLabel(QStringLiteral("Select a CSV file to import"), interFont(14, FontWeight::Bold),
                                     wc::ink(), page),
                         0, Qt::AlignHCenter);
        QLabel *hint = themedLabel(QStringLiteral("Contacts will be imported as legacy contacts into your directory."),
                                   interFont(12), wc::grey(), page);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        texts->addWidget(hint);
        layout->addLayout(texts);
        auto *choose = new OrvoSecondaryButton(QStringLiteral("[ CHOOSE FILE ]"), page);
        choose->setObjectName(QStringLiteral("chooseFile"));
        // The panel opens after the click has been handled.
        connect(choose, &QAbstractButton::clicked, this, [this] { QTimer::singleShot(0, this, &CsvImportWizardView::chooseFile); });
        layout->addWidget(choose, 0, Qt::AlignHCenter);
        // The bar and its text share one parent widget, so sync() shows or hides both with a
        // single call while the model reads a file.
        m_reading = new QWidget(page);
        auto *readingRow = new QHBoxLayout(m_reading);
        readingRow->setContentsMargins(0, 0, 0, 0);
        QProgressBar *bar = busyBar(m_reading);
        bar->setFixedWidth(160);
        readingRow->addWidget(bar);
        readingRow->addWidget(themedLabel(QStringLiteral("Reading file..."), interFont(12), wc::grey(), m_reading));
        layout->addWidget(m_reading, 0, Qt::AlignHCenter);
        m_parseError = themedLabel(QString(), monoFont(10), wc::red(), page, QStringLiteral("parseError"));
        m_parseError->setWordWrap(true);
        m_parseError->setAlignment(Qt::AlignCenter);
        m_parseError->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(m_parseError);
        layout->addStretch(1);
        auto *rule = themedDivider(page);
        layout->addWidget(rule);
        auto *help = new QVBoxLayout;
        help->setSpacing(4);
        help->addWidget(themedLabel(QStringLiteral("Not sure how to format your file?"), interFont(11), wc::tertiary(), page),
                        0, Qt::AlignHCenter);
        auto *link = new QPushButton(tintedSymbolIcon(QStringLiteral("arrow.down.circle"), wc::green()),
                                     QStringLiteral("Download CSV template"), page);
        link->setObjectName(QStringLiteral("downloadTemplate"));
        link->setFlat(true);
        link->setFont(monoFont(10));
        link->setCursor(Qt::PointingHandCursor);
        setThemedInk(link, wc::green());
        // Deferred like the file panel above. The view is the timer's context object, so a view
        // destroyed before the timer fires is not called.
        connect(link, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &CsvImportWizardView::saveTemplate); });
        help->addWidget(link, 0, Qt::AlignHCenter);
        m_templateNote = themedLabel(QString(), monoFont(10), wc::grey(), page, QStringLiteral("templateNote"));
        m_templateNote->setAlignment(Qt::AlignCenter);
        help->addWidget(m_templateNote);
        layout->addLayout(help);
        m_pages->addWidget(page);
    }

    // Step 2: the mapping.
    {
        // Made without a parent because scrollOver() hands it to the scroll area, which then owns
        // it. The stack gets the scroll area as its page, not `content` itself.
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        m_mappingInfo = themedLabel(QString(), interFont(11), wc::grey(), content, QStringLiteral("mappingInfo"));
        m_mappingInfo->setWordWrap(true);
        layout->addWidget(m_mappingInfo);
        m_longRowsNote = themedLabel(QString(), interFont(11), wc::amber(), content, QStringLiteral("longRowsNote"));
        m_longRowsNote->setWordWrap(true);
        m_longRowsNote->hide();
        layout->addWidget(m_longRowsNote);
        // Left empty here: the number of menus and their entries depend on the file's headers, so
        // syncMapping() fills it once they are known. It has a widget of its own so that clearing
        // the menus leaves the notes around it alone.
        m_mappingRows = new QWidget(content);
        auto *rows = new QVBoxLayout(m_mappingRows);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        layout->addWidget(m_mappingRows);
        m_unmappedNote = themedLabel(QStringLiteral("Unmapped columns will be ignored."), monoFont(9), wc::tertiary(), content);
        layout->addWidget(m_unmappedNote);
        layout->addStretch(1);
        m_pages->addWidget(csv_wizard::scrollOver(content, m_pages));
    }

    // Step 3: the review.
    m_reviewPage = new CsvImportReviewPage(*m_model, m_pages);
    m_pages->addWidget(m_reviewPage);

    // Step 4: importing.
    {
        auto *page = new QWidget(m_pages);
        auto *layout = new QVBoxLayout(page);
        layout->setSpacing(24);
        layout->addStretch(1);
        QProgressBar *bar = busyBar(page);
        bar->setFixedWidth(220);
        layout->addWidget(bar, 0, Qt::AlignHCenter);
        layout->addWidget(themedLabel(QStringLiteral("Importing contacts..."), interFont(14, FontWeight::Bold), wc::ink(), page),
                          0, Qt::AlignHCenter);
        m_creating = themedLabel(QString(), interFont(12), wc::grey(), page, QStringLiteral("creating"));
        layout->addWidget(m_creating, 0, Qt::AlignHCenter);
        m_avatarLine = themedLabel(QString(), monoFont(10), wc::tertiary(), page, QStringLiteral("avatarProgress"));
        layout->addWidget(m_avatarLine, 0, Qt::AlignHCenter);
        layout->addStretch(1);
        m_pages->addWidget(page);
    }

    // Step 5: the summary.
    {
        // Holds just an empty layout until the last step; syncSummary() writes the results into
        // it.
        m_summary = new QWidget;
        auto *layout = new QVBoxLayout(m_summary);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(24);
        m_pages->addWidget(csv_wizard::scrollOver(m_summary, m_pages));
    }

    column->addWidget(themedDivider(this));
    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 16, 24, 16);
    m_back = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), footer);
    m_back->setObjectName(QStringLiteral("back"));
    connect(m_back, &QAbstractButton::clicked, m_model, &CsvImportWizardModel::goBack);
    footerRow->addWidget(m_back);
    footerRow->addStretch(1);
    m_forward = new OrvoPrimaryButton(QString(), footer);
    m_forward->setObjectName(QStringLiteral("forward"));
    // One button serves three steps, and the step is read at the moment of the click, not when the
    // button was made. For the file step and the running import sync() hides the button, so the
    // default branch has nothing to do. The label is set in sync() by a matching switch; a new
    // step needs a case in both.
    connect(m_forward, &QAbstractButton::clicked, this, [this] {
        switch (m_model->step()) {
        case CSVImportStep::mapping:
            m_model->buildImportRows();
            break;
        case CSVImportStep::preview:
            m_model->startImport();
            break;
        case CSVImportStep::summary:
            m_model->closeWizard();
            break;
        default:
            break;
        }
    });
    footerRow->addWidget(m_forward);
    column->addWidget(footer);

    connect(m_model, &CsvImportWizardModel::changed, this, &CsvImportWizardView::sync);
    // Whether the import may start also depends on the workspace's write refusal, which can change
    // without the model saying so. sync() reads that refusal again for the button and its tooltip.
    followWorkspaceWrites(store.appState(), this, [this] { sync(); });
    connect(m_model, &CsvImportWizardModel::dismissRequested, this, &CsvImportWizardView::dismissRequested);
    // Comes last because sync() uses the pages, labels and buttons made above. Without this first
    // call the title and the forward button would stay blank until the model's first change.
    sync();
}

CsvImportWizardView::~CsvImportWizardView()
{
    // A sheet closed some other way (Escape, the session gate) leaves no
    // import state behind in the store either. The reset announces a change:
    // this view, its dialog already half torn down, must not build rows for it.
    disconnect(m_model, nullptr, this, nullptr);
    // Runs before the model is deleted: as a child object it goes after this body has finished, so
    // it can still be asked for its state and its store here. The store itself may already be
    // gone, hence the null check.
    if (!m_model->isClosed()) {
        if (DirectoryState *store = m_model->store()) {
            // The wizard may go with the whole Directory (sign-out, the
            // window closed): the screens around it are half torn down and
            // must not hear of the reset now, only once they are gone.
            {
                // The blocker silences every signal of the store, so its scope holds the reset and
                // nothing more. The one changed() sent from the timer makes up for what was held
                // back.
                const QSignalBlocker quiet(store);
                store->resetImport();
            }
            // The store is the timer's context object: if it is destroyed before the event loop
            // runs again, the call is dropped and the captured pointer is never used. The lambda
            // must not capture `this`, which is gone by then.
            QTimer::singleShot(0, store, [store] { emit store->changed(); });
        }
    }
}

bool CsvImportWizardView::refusesClose() const
{
    // Only the running import locks the wizard. The close button and its tooltip both ask this
    // method, so they agree with each other.
    return m_model->step() == CSVImportStep::execute;
}

void CsvImportWizardView::chooseFile()
{
    if (!m_panels.chooseCsv)
        return;
    const std::optional<QString> path = m_panels.chooseCsv(this);
    if (!path)
        return;
    // Reading is asynchronous and this method returns before it is done. The callback is empty
    // because the outcome is not handled here: sync() takes reading(), parseError() and the step
    // from the model when it reports a change.
    QCoro::connect(m_model->readCsvFile(*path), this, [] {});
}

void CsvImportWizardView::saveTemplate()
{
    if (!m_panels.chooseTemplateTarget)
        return;
    const std::optional<QString> path = m_panels.chooseTemplateTarget(this);
    if (!path)
        return;
    QSaveFile file(*path);
    const QByteArray bytes = csv::csvTemplateText().toUtf8();
    // The order counts: QSaveFile writes to a temporary file and puts it in place of the target in
    // commit(). If opening fails or fewer bytes than expected are written, && stops before the
    // commit, and a file already at that path keeps its old content. The size is compared in UTF-8
    // bytes, not characters.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    // A template that could not be written is said so, never dropped silently.
    setThemedLabelColor(m_templateNote, written ? wc::grey() : wc::red());
    // Saved, it says where, as every save to a file does.
    m_templateNote->setText(written ? savedToFileText(*path)
                                    : QStringLiteral("Could not save the template: ") + file.errorString());
}

// Sets the widgets from the model and may be called at any time and any number of times. It runs
// on each change of the model and of the workspace's writes, so it must not call anything that
// changes the model, or it would set itself off again.
void CsvImportWizardView::sync()
{
    const CSVImportStep step = m_model->step();
    m_title->setText(csvImportStepTitle(step));
    static_cast<csv_wizard::StepIndicator *>(m_indicator)->setStep(int(step));
    // The indicator has four bars for five steps: the running import, step 3 counted from 0,
    // already fills the last one, so the summary shows none.
    m_indicator->setVisible(step != CSVImportStep::summary);
    m_pages->setCurrentIndex(int(step));
    m_back->setVisible(m_model->canGoBack());
    m_close->setToolTip(refusesClose() ? closeRefusal() : QStringLiteral("Close"));
    switch (step) {
    case CSVImportStep::fileSelect:
    case CSVImportStep::execute:
        // Choosing a file has its own button, and a running import ends by itself, so neither step
        // offers a way forward.
        m_forward->setVisible(false);
        break;
    case CSVImportStep::mapping:
        m_forward->setVisible(true);
        m_forward->setText(QStringLiteral("[ CONTINUE ]"));
        // Without a column for the name there is no going on to the review. Picking one in a menu
        // reaches the model through setColumn(), and the next sync() enables the button.
        m_forward->setEnabled(m_model->hasNameMapping());
        break;
    case CSVImportStep::preview:
        m_forward->setVisible(true);
        m_forward->setText(m_model->importButtonText());
        {
            // Off with its reason: the workspace's refusal, else nothing ticked.
            const std::optional<QString> refusal =
                workspaceWriteRefusalSentence(m_model->store() ? m_model->store()->appState() : nullptr);
            setWriteControlState(*m_forward, m_model->canImport(), refusal);
            // With a refusal the tooltip is left as setWriteControlState() made it, since that
            // call was given the reason. Without one the tooltip is either the hint to tick rows
            // or empty, which also removes an earlier hint once a row is ticked.
            if (!refusal)
                m_forward->setToolTip(m_model->includedCount() > 0 ? QString()
                                                                   : QStringLiteral("Tick the rows to import."));
        }
        break;
    case CSVImportStep::summary:
        m_forward->setVisible(true);
        m_forward->setText(QStringLiteral("[ DONE ]"));
        m_forward->setEnabled(true);
        break;
    }

    // Set on every step, though the label sits on the first page. A new attempt that clears the
    // error in the model thus empties and hides the old text here as well.
    m_parseError->setText(m_model->parseError().value_or(QString()));
    m_parseError->setVisible(m_model->parseError().has_value());
    m_reading->setVisible(m_model->reading());
    if (step == CSVImportStep::mapping)
        syncMapping();
    if (step == CSVImportStep::preview)
        syncPreview();
    if (step == CSVImportStep::execute) {
        // Takes the ticked rows as the number of contacts, so 12 ticked rows read "12 contacts
        // being created". The avatar line below appears only while the model has progress to tell.
        m_creating->setText(plural(m_model->includedCount(), QStringLiteral("contact")) + QStringLiteral(" being created"));
        m_avatarLine->setText(m_model->avatarProgress().value_or(QString()));
        m_avatarLine->setVisible(m_model->avatarProgress().has_value());
    }
    if (step == CSVImportStep::summary)
        syncSummary();
}

// Works in two parts: the rows of menus are built when the file's headers or row count change,
// then the selections and samples are set from the model on every call. Rows are found again by
// their object names, so the "map:" prefix, "menu" and "sample" must be spelled the same in both
// parts.
void CsvImportWizardView::syncMapping()
{
    const QStringList &headers = m_model->rawHeaders();
    const QList<QStringList> &rows = m_model->rawRows();
    // The file name is filled in last on purpose: a name containing "%1" would otherwise be taken
    // for a placeholder by the next arg().
    m_mappingInfo->setText(QStringLiteral("%1 rows detected in %2. Map your CSV columns to contact fields below.")
                               .arg(rows.size())
                               .arg(m_model->filename().value_or(QStringLiteral("file"))));
    // A field takes one column at most, so with more columns than fields at least one is left over
    // whatever the menus say. With 12 columns and 10 fields, for example, two or more are ignored.
    m_unmappedNote->setVisible(headers.size() > csv::mappableFields().size());
    // Cells beyond the header have no column to map: said, never dropped unseen.
    const CsvImportWizardModel::LongRows longRows = m_model->longRows();
    m_longRowsNote->setText(longRows.count == 0 ? QString()
                                                : QStringLiteral("%1 beyond the header's %2 columns (the first on line %3 of "
                                                                 "the file): those cells have no column to map and are not "
                                                                 "imported.")
                                                      .arg(longRows.count == 1 ? QStringLiteral("1 row has cells")
                                                                               : QStringLiteral("%1 rows have cells").arg(longRows.count))
                                                      .arg(headers.size())
                                                      .arg(longRows.firstLine));
    m_longRowsNote->setVisible(longRows.count > 0);
    auto *layout = static_cast<QVBoxLayout *>(m_mappingRows->layout());
    // The menus are made once per file read; later syncs only set them.
    const int generation = int(qHash(headers.join(QChar(0x1F))) ^ uint(rows.size()));
    // The value comes from the headers and the number of rows. Another file that matches in both
    // keeps the menus, which is fine as their entries come from the headers alone. The empty
    // layout is tested too, so the first call builds them whatever m_mappingGeneration starts as.
    if (generation != m_mappingGeneration || layout->count() == 0) {
        m_mappingGeneration = generation;
        csv_wizard::clearLayout(layout);
        for (const csv::MappableField &field : csv::mappableFields()) {
            auto *row = new QWidget(m_mappingRows);
            row->setObjectName(QStringLiteral("map:") + field.key);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *name = new QWidget(row);
            auto *nameLine = new QHBoxLayout(name);
            nameLine->setContentsMargins(0, 0, 0, 0);
            nameLine->setSpacing(4);
            QLabel *label = themedLabel(field.label, interFont(12, FontWeight::Bold), wc::ink(), name);
            label->setFixedWidth(130);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            nameLine->addWidget(label);
            // Optional fields get an empty star of the same fixed width, so the menus line up
            // below one another.
            QLabel *star = themedLabel(field.required ? QStringLiteral("*") : QString(), interFont(10, FontWeight::Bold),
                                       wc::amber(), name);
            star->setFixedWidth(8);
            nameLine->addWidget(star);
            line->addWidget(name);
            auto *menu = new QComboBox(row);
            menu->setObjectName(QStringLiteral("menu"));
            // Read by the field it maps, its column as its value.
            menu->setAccessibleName(field.label);
            menu->setMaximumWidth(260);
            menu->setMinimumWidth(220);
            // Skip takes entry 0 with the value -1, so column i of the file stands at entry i + 1
            // and carries i as its data. Columns are told apart by that number, so two headers
            // with the same text remain separate choices.
            menu->addItem(QStringLiteral("\u2014 skip \u2014"), -1);
            for (int i = 0; i < headers.size(); ++i)
                menu->addItem(headers.at(i), i);
            const QString key = field.key;
            // activated() is sent for a choice made by the user, not for setCurrentIndex() in the
            // code below, so syncing does not write back to the model. The lambda outlives this
            // loop and therefore holds its own copy of the key.
            connect(menu, &QComboBox::activated, this, [this, menu, key](int index) {
                m_model->setColumn(key, menu->itemData(index).toInt());
            });
            line->addWidget(menu);
            QLabel *sample = themedLabel(QString(), monoFont(10), wc::tertiary(), row, QStringLiteral("sample"));
            sample->setMaximumWidth(160);
            line->addWidget(sample);
            line->addStretch(1);
            layout->addWidget(row);
        }
    }
    for (const csv::MappableField &field : csv::mappableFields()) {
        auto *row = m_mappingRows->findChild<QWidget *>(QStringLiteral("map:") + field.key);
        if (!row)
            continue;
        auto *menu = row->findChild<QComboBox *>(QStringLiteral("menu"));
        auto *sample = row->findChild<QLabel *>(QStringLiteral("sample"));
        // A field without an entry in the mapping counts as -1, the same value the skip entry
        // carries.
        const int column = m_model->columnMapping().value(field.key, -1);
        {
            const QSignalBlocker block(menu);
            // Shifts by one for the skip entry: column 2 selects entry 3, and -1 selects entry 0.
            menu->setCurrentIndex(column < 0 ? 0 : column + 1);
        }
        QString sampleText;
        // The first data row may be shorter than the header. If it has 3 cells and column 4 is
        // mapped, the sample stays empty instead of reading past the end.
        if (column >= 0 && !rows.isEmpty() && column < rows.first().size())
            sampleText = rows.first().at(column);
        // simplified() turns line breaks inside a quoted cell into spaces, so the sample stays on
        // one line. The width of 160 matches the label's maximum width; change both together.
        sample->setText(QFontMetrics(sample->font()).elidedText(sampleText.simplified(), Qt::ElideRight, 160));
        sample->setVisible(column >= 0 && !rows.isEmpty());
    }
}

void CsvImportWizardView::syncPreview()
{
    m_reviewPage->sync();
}

void CsvImportWizardView::syncSummary()
{
    auto *layout = static_cast<QVBoxLayout *>(m_summary->layout());
    // The page is written anew on each call, so what an earlier call added has to go first, or the
    // results would appear twice.
    csv_wizard::clearLayout(layout);
    DirectoryState *store = m_model->store();
    // Without a store or a summary the page still shows a line of text rather than nothing, and
    // the method ends early.
    const std::optional<ImportSummary> summary = store ? store->importSummary() : std::nullopt;
    if (!summary) {
        layout->addWidget(themedLabel(QStringLiteral("No import results available."), interFont(12), wc::grey(), m_summary),
                          0, Qt::AlignHCenter);
        // An unclear import says what became of its rows.
        if (store && store->importError()) {
            QLabel *error = themedLabel(*store->importError(), interFont(12), wc::amber(), m_summary, QStringLiteral("importError"));
            error->setWordWrap(true);
            layout->addWidget(error);
        }
        layout->addStretch(1);
        return;
    }
    // Decides icon, colour and headline together: with 0 imported, the warning sign and "No
    // contacts imported" appear even though the import ran to its end.
    const bool imported = summary->importedCount >= 1;
    auto *icon = new QLabel(m_summary);
    setTintedSymbol(icon, imported ? QStringLiteral("checkmark.circle") : QStringLiteral("exclamationmark.triangle"), 36,
                    imported ? wc::green() : wc::amber());
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(themedLabel(imported ? plural(summary->importedCount, QStringLiteral("contact")) + QStringLiteral(" imported")
                                              : QStringLiteral("No contacts imported"),
                                     interFont(15, FontWeight::Black), wc::ink(), m_summary, QStringLiteral("headline")),
                      0, Qt::AlignHCenter);
    // No null check is needed from here on: a summary can only have come from a store, and the
    // case without one has returned above.
    if (store->importError()) {
        // What the store could not settle (an unclear outcome) is said here.
        QLabel *error = themedLabel(*store->importError(), interFont(12), wc::amber(), m_summary, QStringLiteral("importError"));
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        layout->addWidget(error);
    }
    auto *card = new csv_wizard::Card(m_summary);
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(16);
    // Adds one row to the card, the label on the left and the number on the right. It captures by
    // reference and uses `card` and `lines`, so it must not be kept beyond this call.
    const auto addLine = [&](const QString &label, qint64 value, DynamicColor color) {
        auto *line = new QHBoxLayout;
        line->addWidget(themedLabel(label, interFont(12), wc::grey(), card));
        line->addStretch(1);
        line->addWidget(themedLabel(QString::number(value), monoFont(12, FontWeight::Bold), color, card));
        lines->addLayout(line);
    };
    // The primary ink keeps "Total rows" legible on the light card.
    addLine(QStringLiteral("Total rows"), summary->totalRows, wc::ink());
    addLine(QStringLiteral("Imported"), summary->importedCount, wc::green());
    const struct
    {
        const char *label;
        qint64 value;
        DynamicColor color;
    } optional[] = {
        {"Skipped", summary->skippedCount, wc::grey()},
        {"Duplicates detected", summary->duplicateCount, wc::amber()},
        {"Connect opportunities", summary->connectOpportunities, wc::blue()},
        {"Link opportunities", summary->linkOpportunities, wc::purple()},
        {"Already linked", summary->alreadyLinkedCount, wc::grey()},
        {"Invalid rows", summary->invalidCount, wc::red()},
        {"Failed", summary->failedCount, wc::red()},
    };
    // Counts of 0 are left out, while "Total rows" and "Imported" above are shown even at 0. The
    // lines appear in the array's order.
    for (const auto &line : optional) {
        if (line.value >= 1)
            addLine(QString::fromLatin1(line.label), line.value, line.color);
    }
    // The avatar part appears once a download was tried, and its first line stays even at 0. With
    // 3 tried, 2 succeeded and 1 unclear it shows "Avatars downloaded" 2 and "Avatars unconfirmed"
    // 1, with no line for failures.
    if (summary->avatarsAttempted >= 1) {
        lines->addWidget(themedDivider(card));
        addLine(QStringLiteral("Avatars downloaded"), summary->avatarsSucceeded, wc::green());
        if (summary->avatarsFailed >= 1)
            addLine(QStringLiteral("Avatars failed"), summary->avatarsFailed, wc::amber());
        if (summary->avatarsUnclear >= 1)
            addLine(QStringLiteral("Avatars unconfirmed"), summary->avatarsUnclear, wc::amber());
    }
    layout->addWidget(card);
    QLabel *note = themedLabel(QStringLiteral("Imported contacts are now available in your Contacts list."), interFont(11),
                               wc::grey(), m_summary);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    layout->addStretch(1);
}

} // namespace orvo
