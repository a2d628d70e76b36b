#include "publishing/screens/documents/PublishingDocumentsParts.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo {

namespace {

constexpr int kDocumentsIdRole = Qt::UserRole + 1;

} // namespace

PublishingDocumentsList::PublishingDocumentsList(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("DocumentsList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling && item)
            emit picked(item->data(kDocumentsIdRole).toUuid());
    });
}

void PublishingDocumentsList::setRows(const QList<DocumentsListRow> &rows, const std::optional<QUuid> &selected)
{
    m_filling = true;
    // Plain text: server titles are never markup.
    const auto text = [](const DocumentsListRow &row) {
        return row.facts.isEmpty() ? row.title : row.title + QLatin1Char('\n') + row.facts;
    };
    bool sameRows = m_list->count() == rows.size();
    for (int i = 0; sameRows && i < m_list->count(); ++i)
        sameRows = m_list->item(i)->data(kDocumentsIdRole).value<QUuid>() == rows.at(i).id;
    if (sameRows) {
        // The same documents in the same order change in place: the scroll,
        // the current row and the focus stay.
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->text() != text(rows.at(i)))
                m_list->item(i)->setText(text(rows.at(i)));
        }
    } else {
        const int scrolled = m_list->verticalScrollBar()->value();
        m_list->clear();
        for (const DocumentsListRow &row : rows) {
            auto *item = new QListWidgetItem(text(row), m_list);
            item->setData(kDocumentsIdRole, row.id);
        }
        m_list->doItemsLayout();
        m_list->verticalScrollBar()->setValue(scrolled);
    }
    QListWidgetItem *current = nullptr;
    for (int i = 0; selected && i < m_list->count(); ++i) {
        if (m_list->item(i)->data(kDocumentsIdRole).value<QUuid>() == *selected)
            current = m_list->item(i);
    }
    if (m_list->currentItem() != current) {
        if (current) {
            m_list->setCurrentItem(current);
        } else {
            m_list->setCurrentItem(nullptr);
            m_list->clearSelection();
        }
    }
    m_filling = false;
}

PublishingDocumentsDetail::PublishingDocumentsDetail(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    m_title = themedLabel(QString(), interFont(18, FontWeight::Bold), palette::entry(palette::Name::textPrimary), this,
                          QStringLiteral("DocumentsDetailTitle"));
    m_title->setWordWrap(true);
    m_facts = themedLabel(QString(), monoFont(11), palette::entry(palette::Name::textSecondary), this);
    m_facts->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_facts);
    layout->addStretch(1);
    show(std::nullopt);
}

void PublishingDocumentsDetail::show(const std::optional<DocumentsListRow> &row)
{
    m_title->setText(row ? row->title : QStringLiteral("No document selected"));
    m_facts->setText(row ? row->facts : QStringLiteral("Choose a document from the list."));
}

QString PublishingDocumentsDetail::titleText() const
{
    return m_title->text();
}

PublishingDocumentsEmptyState::PublishingDocumentsEmptyState(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch(1);
    m_symbol = themedLabel(QString(), interFont(28, FontWeight::Light), palette::entry(palette::Name::textSecondary), this);
    m_text = themedLabel(QString(), interFont(13), palette::entry(palette::Name::textSecondary), this,
                         QStringLiteral("DocumentsEmptyText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumWidth(160);
    m_past = new OrvoSecondaryButton(QString(), this);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addWidget(m_busy, 0, Qt::AlignHCenter);
    layout->addWidget(m_past, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, &PublishingDocumentsEmptyState::retry);
    connect(m_past, &QAbstractButton::clicked, this, &PublishingDocumentsEmptyState::viewPast);
}

void PublishingDocumentsEmptyState::showError(const QString &text)
{
    m_symbol->hide();
    m_text->setText(text);
    m_text->show();
    m_retry->show();
    m_busy->hide();
    m_past->hide();
}

void PublishingDocumentsEmptyState::showBusy()
{
    m_symbol->hide();
    m_text->hide();
    m_retry->hide();
    m_busy->show();
    m_past->hide();
}

void PublishingDocumentsEmptyState::showEmpty(const QString &symbol, const QString &text, int pastCount)
{
    m_symbol->setText(symbol);
    m_symbol->show();
    m_text->setText(text);
    m_text->show();
    m_retry->hide();
    m_busy->hide();
    m_past->setText(QStringLiteral("View %1 past call %2").arg(pastCount).arg(pastCount == 1 ? "sheet" : "sheets"));
    m_past->setVisible(pastCount > 0);
}

QString PublishingDocumentsEmptyState::text() const
{
    return m_text->isVisibleTo(this) ? m_text->text() : QString();
}

bool PublishingDocumentsEmptyState::isBusy() const
{
    return m_busy->isVisibleTo(this);
}

} // namespace orvo
