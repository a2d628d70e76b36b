#include "directory/views/import/CsvImportWizardView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/WriteControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/csv/CsvColumns.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/ConnectionTierControls.h"
#include "editorial/DiscoveryTalentType.h"
#include "workspace/WorkspaceWrites.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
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
namespace {

namespace wizard_colors {
inline DynamicColor sheet() { return dynamicColor(QColor(0x0F0F0F), QColor(0xF1EFEA)); }
inline DynamicColor card() { return dynamicColor(QColor(0x1A1A1A), QColor(0xFCFBF8)); }
inline DynamicColor ink() { return dynamicColor(QColor(0xF4F4F1), QColor(0x1A1A1A)); }
inline DynamicColor grey() { return dynamicColor(QColor(0xA0A0A0), QColor(0x6B6B6B)); }
inline DynamicColor tertiary() { return grey().atOpacity(0.72); }
inline DynamicColor rule() { return dynamicColor(QColor(0x3B3B3B), QColor(0xD6D5CB)); }
inline DynamicColor tag() { return dynamicColor(QColor(0x222222), QColor(0xEBE8E1)); }
inline DynamicColor green() { return dynamicColor(QColor(0x12B866), QColor(0x087A43)); }
inline DynamicColor amber() { return dynamicColor(QColor(0xFBBF24), QColor(0x895B0A)); }
inline DynamicColor blue() { return dynamicColor(QColor(0x3B82F6), QColor(0x3B82F6)); }
inline DynamicColor purple() { return dynamicColor(QColor(0xA855F7), QColor(0xA855F7)); }
inline DynamicColor red() { return dynamicColor(QColor(0xFF3333), QColor(0xFF3333)); }
} // namespace wizard_colors
namespace wc = wizard_colors;

struct ClassLook
{
    QString count;
    QString badge;
    DynamicColor color;
};

ClassLook lookOf(ImportRowClassification classification)
{
    switch (classification.value()) {
    case ImportRowClassification::newLegacy:
        return {QStringLiteral("New"), QStringLiteral("NEW"), wc::green()};
    case ImportRowClassification::duplicateLegacy:
        return {QStringLiteral("Duplicate"), QStringLiteral("DUPLICATE"), wc::amber()};
    case ImportRowClassification::connectOpportunity:
        return {QStringLiteral("Connect"), QStringLiteral("CONNECT OPP"), wc::blue()};
    case ImportRowClassification::linkOpportunity:
        return {QStringLiteral("Link"), QStringLiteral("LINK OPP"), wc::purple()};
    case ImportRowClassification::alreadyLinked:
        return {QStringLiteral("Already Linked"), QStringLiteral("LINKED"), wc::grey()};
    case ImportRowClassification::invalid:
        return {QStringLiteral("Invalid"), QStringLiteral("INVALID"), wc::red()};
    }
    return {};
}

QString plural(qint64 n, const QString &noun)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(noun, n == 1 ? QString() : QStringLiteral("s"));
}

// Four bars, filled up to the current step.
class CsvStepIndicator final : public QWidget
{
public:
    explicit CsvStepIndicator(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(4 * 20 + 3 * 4, 3);
    }
    void setStep(int step)
    {
        m_step = step;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            painter.setBrush(i <= m_step ? wc::ink().current() : wc::rule().current());
            painter.drawRoundedRect(QRectF(i * 24, 0, 20, 3), 1.5, 1.5);
        }
    }

private:
    int m_step = 0;
};

// A small rounded plate behind a label: badges and talent tags.
class CsvPlateLabel final : public QLabel
{
public:
    CsvPlateLabel(const QString &text, const QFont &font, DynamicColor ink, DynamicColor plate, qreal radius, QWidget *parent)
        : QLabel(text, parent)
        , m_plate(plate)
        , m_radius(radius)
    {
        setTextFormat(Qt::PlainText);
        setFont(font);
        setThemedLabelColor(this, ink);
        setContentsMargins(6, 2, 6, 2);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_plate.current());
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    DynamicColor m_plate;
    qreal m_radius;
};

// The summary's card surface.
class CsvCard final : public QWidget
{
public:
    explicit CsvCard(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wc::card().current());
        painter.drawRoundedRect(QRectF(rect()), 11, 11);
    }
};

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *child = item->layout())
            clearLayout(child);
        delete item;
    }
}

QScrollArea *csvScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setThemedBackground(scroll->viewport(), wc::sheet());
    setThemedBackground(content, wc::sheet());
    return scroll;
}

} // namespace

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
    m_indicator = new CsvStepIndicator(header);
    headerRow->addWidget(m_indicator);
    headerRow->addStretch(1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), wc::grey()));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, m_model, &CsvImportWizardModel::closeWizard);
    headerRow->addWidget(close);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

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
        m_reading = new QWidget(page);
        auto *readingRow = new QHBoxLayout(m_reading);
        readingRow->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QProgressBar(m_reading);
        bar->setRange(0, 0);
        bar->setFixedWidth(160);
        bar->setTextVisible(false);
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
        QPalette linkPalette = link->palette();
        linkPalette.setColor(QPalette::ButtonText, wc::green().current());
        link->setPalette(linkPalette);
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
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        m_mappingInfo = themedLabel(QString(), interFont(11), wc::grey(), content, QStringLiteral("mappingInfo"));
        m_mappingInfo->setWordWrap(true);
        layout->addWidget(m_mappingInfo);
        m_mappingRows = new QWidget(content);
        auto *rows = new QVBoxLayout(m_mappingRows);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        layout->addWidget(m_mappingRows);
        m_unmappedNote = themedLabel(QStringLiteral("Unmapped columns will be ignored."), monoFont(9), wc::tertiary(), content);
        layout->addWidget(m_unmappedNote);
        layout->addStretch(1);
        m_pages->addWidget(csvScroll(content, m_pages));
    }

    // Step 3: the review.
    {
        auto *page = new QWidget(m_pages);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_classifying = new QWidget(page);
        auto *busy = new QVBoxLayout(m_classifying);
        busy->addStretch(1);
        auto *bar = new QProgressBar(m_classifying);
        bar->setRange(0, 0);
        bar->setFixedWidth(200);
        bar->setTextVisible(false);
        busy->addWidget(bar, 0, Qt::AlignHCenter);
        busy->addWidget(themedLabel(QStringLiteral("Classifying rows..."), interFont(12), wc::ink(), m_classifying), 0,
                        Qt::AlignHCenter);
        busy->addStretch(1);
        layout->addWidget(m_classifying);
        m_review = new QWidget(page);
        auto *review = new QVBoxLayout(m_review);
        review->setContentsMargins(0, 0, 0, 0);
        review->setSpacing(0);
        m_counts = new QWidget(m_review);
        auto *counts = new QHBoxLayout(m_counts);
        counts->setContentsMargins(24, 10, 24, 10);
        counts->setSpacing(16);
        review->addWidget(m_counts);
        review->addWidget(themedDivider(m_review));
        m_previewRows = new QWidget;
        auto *rows = new QVBoxLayout(m_previewRows);
        rows->setContentsMargins(24, 8, 24, 8);
        rows->setSpacing(0);
        review->addWidget(csvScroll(m_previewRows, m_review), 1);
        layout->addWidget(m_review, 1);
        m_pages->addWidget(page);
    }

    // Step 4: importing.
    {
        auto *page = new QWidget(m_pages);
        auto *layout = new QVBoxLayout(page);
        layout->setSpacing(24);
        layout->addStretch(1);
        auto *bar = new QProgressBar(page);
        bar->setRange(0, 0);
        bar->setFixedWidth(220);
        bar->setTextVisible(false);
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
        m_summary = new QWidget;
        auto *layout = new QVBoxLayout(m_summary);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(24);
        m_pages->addWidget(csvScroll(m_summary, m_pages));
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
    followWorkspaceWrites(store.appState(), this, [this] { sync(); });
    connect(m_model, &CsvImportWizardModel::dismissRequested, this, &CsvImportWizardView::dismissRequested);
    sync();
}

CsvImportWizardView::~CsvImportWizardView()
{
    // A sheet closed some other way (Escape, the session gate) leaves no
    // import state behind in the store either. The reset announces a change:
    // this view, its dialog already half torn down, must not build rows for it.
    disconnect(m_model, nullptr, this, nullptr);
    if (!m_model->isClosed()) {
        if (DirectoryState *store = m_model->store()) {
            // The wizard may go with the whole Directory (sign-out, the
            // window closed): the screens around it are half torn down and
            // must not hear of the reset now, only once they are gone.
            {
                const QSignalBlocker quiet(store);
                store->resetImport();
            }
            QTimer::singleShot(0, store, [store] { emit store->changed(); });
        }
    }
}

bool CsvImportWizardView::refusesClose() const
{
    return m_model->step() == CSVImportStep::execute;
}

void CsvImportWizardView::chooseFile()
{
    if (!m_panels.chooseCsv)
        return;
    const std::optional<QString> path = m_panels.chooseCsv(this);
    if (!path)
        return;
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
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    // A template that could not be written is said so, never dropped silently.
    setThemedLabelColor(m_templateNote, written ? wc::grey() : wc::red());
    m_templateNote->setText(written ? QStringLiteral("Template saved.")
                                    : QStringLiteral("Could not save the template: ") + file.errorString());
}

void CsvImportWizardView::sync()
{
    const CSVImportStep step = m_model->step();
    m_title->setText(csvImportStepTitle(step));
    static_cast<CsvStepIndicator *>(m_indicator)->setStep(int(step));
    m_indicator->setVisible(step != CSVImportStep::summary);
    m_pages->setCurrentIndex(int(step));
    m_back->setVisible(m_model->canGoBack());
    switch (step) {
    case CSVImportStep::fileSelect:
    case CSVImportStep::execute:
        m_forward->setVisible(false);
        break;
    case CSVImportStep::mapping:
        m_forward->setVisible(true);
        m_forward->setText(QStringLiteral("[ CONTINUE ]"));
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

    m_parseError->setText(m_model->parseError().value_or(QString()));
    m_parseError->setVisible(m_model->parseError().has_value());
    m_reading->setVisible(m_model->reading());
    if (step == CSVImportStep::mapping)
        syncMapping();
    if (step == CSVImportStep::preview)
        syncPreview();
    if (step == CSVImportStep::execute) {
        m_creating->setText(plural(m_model->includedCount(), QStringLiteral("contact")) + QStringLiteral(" being created"));
        m_avatarLine->setText(m_model->avatarProgress().value_or(QString()));
        m_avatarLine->setVisible(m_model->avatarProgress().has_value());
    }
    if (step == CSVImportStep::summary)
        syncSummary();
}

void CsvImportWizardView::syncMapping()
{
    const QStringList &headers = m_model->rawHeaders();
    const QList<QStringList> &rows = m_model->rawRows();
    m_mappingInfo->setText(QStringLiteral("%1 rows detected in %2. Map your CSV columns to contact fields below.")
                               .arg(rows.size())
                               .arg(m_model->filename().value_or(QStringLiteral("file"))));
    m_unmappedNote->setVisible(headers.size() > csv::mappableFields().size());
    auto *layout = static_cast<QVBoxLayout *>(m_mappingRows->layout());
    // The menus are made once per file read; later syncs only set them.
    const int generation = int(qHash(headers.join(QChar(0x1F))) ^ uint(rows.size()));
    if (generation != m_mappingGeneration || layout->count() == 0) {
        m_mappingGeneration = generation;
        clearLayout(layout);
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
            QLabel *star = themedLabel(field.required ? QStringLiteral("*") : QString(), interFont(10, FontWeight::Bold),
                                       wc::amber(), name);
            star->setFixedWidth(8);
            nameLine->addWidget(star);
            line->addWidget(name);
            auto *menu = new QComboBox(row);
            menu->setObjectName(QStringLiteral("menu"));
            menu->setMaximumWidth(260);
            menu->setMinimumWidth(220);
            menu->addItem(QStringLiteral("\u2014 skip \u2014"), -1);
            for (int i = 0; i < headers.size(); ++i)
                menu->addItem(headers.at(i), i);
            const QString key = field.key;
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
        const int column = m_model->columnMapping().value(field.key, -1);
        {
            const QSignalBlocker block(menu);
            menu->setCurrentIndex(column < 0 ? 0 : column + 1);
        }
        QString sampleText;
        if (column >= 0 && !rows.isEmpty() && column < rows.first().size())
            sampleText = rows.first().at(column);
        sample->setText(QFontMetrics(sample->font()).elidedText(sampleText.simplified(), Qt::ElideRight, 160));
        sample->setVisible(column >= 0 && !rows.isEmpty());
    }
}

void CsvImportWizardView::syncPreview()
{
    DirectoryState *store = m_model->store();
    if (!store)
        return;
    const bool classifying = store->importClassifying();
    m_classifying->setVisible(classifying);
    m_review->setVisible(!classifying);
    if (classifying)
        return;
    const QList<ImportRowPreview> &previews = store->importPreviews();

    // The counts bar counts every row, ticked or not.
    auto *counts = static_cast<QHBoxLayout *>(m_counts->layout());
    clearLayout(counts);
    for (const ImportRowClassification classification : ImportRowClassification::allCases()) {
        const ClassLook look = lookOf(classification);
        const auto n = std::count_if(previews.cbegin(), previews.cend(),
                                     [&](const ImportRowPreview &p) { return p.classification == classification; });
        auto *chip = new QWidget(m_counts);
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(4);
        auto *dot = new CsvPlateLabel(QString(), monoFont(1), look.color, look.color, 3.5, chip);
        dot->setContentsMargins(0, 0, 0, 0);
        dot->setFixedSize(7, 7);
        chipRow->addWidget(dot);
        chipRow->addWidget(themedLabel(QString::number(n), monoFont(11, FontWeight::Bold), wc::ink(), chip));
        chipRow->addWidget(themedLabel(look.count, interFont(10), wc::grey(), chip));
        counts->addWidget(chip);
    }
    counts->addStretch(1);

    QList<QUuid> ids;
    for (const ImportRowPreview &preview : previews)
        ids.append(preview.id);
    auto *rows = static_cast<QVBoxLayout *>(m_previewRows->layout());
    if (ids != m_previewIds) {
        m_previewIds = ids;
        clearLayout(rows);
        for (const ImportRowPreview &preview : previews) {
            auto *row = new QWidget(m_previewRows);
            row->setObjectName(QStringLiteral("row:") + preview.id.toString(QUuid::WithoutBraces));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 3, 0, 3);
            line->setSpacing(8);
            const bool invalid = preview.classification == ImportRowClassification::invalid;
            const ClassLook look = lookOf(preview.classification);
            auto *tick = new DirectoryCheckbox(QString(), row);
            tick->setObjectName(QStringLiteral("tick"));
            tick->setCheckable(true);
            tick->setEnabled(!invalid);
            const QUuid id = preview.id;
            connect(tick, &QAbstractButton::toggled, this, [this, id](bool on) {
                if (DirectoryState *s = m_model->store())
                    s->setImportInclude(id, on);
            });
            line->addWidget(tick);
            const DynamicColor dim = invalid ? wc::ink().atOpacity(0.4) : wc::ink();
            auto *names = new QWidget(row);
            names->setMaximumWidth(200);
            names->setMinimumWidth(200);
            auto *nameColumn = new QVBoxLayout(names);
            nameColumn->setContentsMargins(0, 0, 0, 0);
            nameColumn->setSpacing(1);
            const QString display = preview.row.fullName();
            nameColumn->addWidget(themedLabel(display.isEmpty() ? QStringLiteral("(no name)") : display,
                                              interFont(12, FontWeight::Bold), dim, names));
            if (preview.row.fields.primaryEmail && !preview.row.fields.primaryEmail->isEmpty())
                nameColumn->addWidget(themedLabel(*preview.row.fields.primaryEmail, monoFont(10),
                                                  invalid ? wc::tertiary().atOpacity(0.4) : wc::tertiary(), names));
            line->addWidget(names);
            const auto &talent = preview.row.fields.talentType;
            const auto &organization = preview.row.fields.organization;
            if (talent && !talent->isEmpty()) {
                auto *plate = new CsvPlateLabel(talentTypeText(*talent).toUpper(), monoFont(8), wc::grey(), wc::tag(), 3, row);
                plate->setContentsMargins(4, 1, 4, 1);
                line->addWidget(plate);
            } else if (organization && !organization->isEmpty()) {
                QLabel *org = themedLabel(*organization, interFont(10), wc::tertiary(), row);
                org->setMaximumWidth(120);
                line->addWidget(org);
            }
            line->addStretch(1);
            line->addWidget(new CsvPlateLabel(look.badge, monoFont(8, FontWeight::Bold), look.color, look.color.atOpacity(0.12), 4, row));
            const std::optional<QString> match = preview.duplicateInfo ? preview.duplicateInfo : preview.memberMatchInfo;
            QLabel *matchLabel = themedLabel(match.value_or(QString()), monoFont(9), wc::tertiary(), row);
            // Names of any length: the note keeps the badges in one column
            // while it is short, takes its text's width when longer, and
            // wraps past a third of a row rather than clipping.
            constexpr int kMatchNoteColumn = 140;
            constexpr int kWidestMatchNote = 260;
            matchLabel->setObjectName(QStringLiteral("matchNote"));
            const int natural = matchLabel->fontMetrics().horizontalAdvance(matchLabel->text()) + 1;
            if (natural > kWidestMatchNote) {
                matchLabel->setWordWrap(true);
                matchLabel->setFixedWidth(kWidestMatchNote);
            } else {
                matchLabel->setMinimumWidth(qMax(kMatchNoteColumn, natural));
            }
            matchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(matchLabel);
            rows->addWidget(row);
        }
        rows->addStretch(1);
    }
    for (const ImportRowPreview &preview : previews) {
        auto *row = m_previewRows->findChild<QWidget *>(QStringLiteral("row:") + preview.id.toString(QUuid::WithoutBraces));
        if (!row)
            continue;
        auto *tick = row->findChild<QAbstractButton *>(QStringLiteral("tick"));
        const QSignalBlocker block(tick);
        tick->setChecked(preview.include);
    }
}

void CsvImportWizardView::syncSummary()
{
    auto *layout = static_cast<QVBoxLayout *>(m_summary->layout());
    clearLayout(layout);
    DirectoryState *store = m_model->store();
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
    const bool imported = summary->importedCount >= 1;
    auto *icon = new QLabel(m_summary);
    setTintedSymbol(icon, imported ? QStringLiteral("checkmark.circle") : QStringLiteral("exclamationmark.triangle"), 36,
                    imported ? wc::green() : wc::amber());
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(themedLabel(imported ? plural(summary->importedCount, QStringLiteral("contact")) + QStringLiteral(" imported")
                                              : QStringLiteral("No contacts imported"),
                                     interFont(15, FontWeight::Black), wc::ink(), m_summary, QStringLiteral("headline")),
                      0, Qt::AlignHCenter);
    if (store->importError()) {
        // What the store could not settle (an unclear outcome) is said here.
        QLabel *error = themedLabel(*store->importError(), interFont(12), wc::amber(), m_summary, QStringLiteral("importError"));
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        layout->addWidget(error);
    }
    auto *card = new CsvCard(m_summary);
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(16);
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
    for (const auto &line : optional) {
        if (line.value >= 1)
            addLine(QString::fromLatin1(line.label), line.value, line.color);
    }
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
