#include "publishing/forms/views/EditorialCityFilterView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/forms/EditorialCityFilter.h"

#include "publishing/shared/views/EditorialFormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace {

// A choice row: its label as plain text at the leading edge, no chrome; the
// pointer over it washes the row.
class CityFilterRow final : public QAbstractButton
{
public:
    CityFilterRow(const QString &label, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setFont(interFont(13));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(label);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 12, fontMetrics().height() + 12}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (underMouse())
            painter.fillRect(rect(), palette::hoverWash());
        painter.setPen(palette::textPrimary());
        painter.setFont(font());
        painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

EditorialCityFilterView::EditorialCityFilterView(EditorialCityFilter *filter, QWidget *parent)
    : QWidget(parent), m_filter(filter)
{
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    column->addWidget(themedLabel(QStringLiteral("Based in"), interFont(16, FontWeight::Bold),
                                  palette::entry(palette::Name::textPrimary), this));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search city or country"));
    applyEditorialPlainFieldStyle(m_search);
    column->addWidget(m_search);

    m_failure = new QWidget(this);
    auto *failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->addWidget(themedLabel(QStringLiteral("Cities could not be loaded."), interFont(12),
                                   palette::entry(palette::Name::textPrimary), m_failure));
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_failure);
    failure->addWidget(retry, 0, Qt::AlignLeft);
    column->addWidget(m_failure);

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    column->addWidget(themedDivider(this));
    auto *all = new OrvoSecondaryButton(QStringLiteral("[ ALL CITIES ]"), this);
    column->addWidget(all, 0, Qt::AlignLeft);
    column->addStretch();

    connect(m_search, &QLineEdit::textChanged, filter, &EditorialCityFilter::setQuery);
    connect(retry, &QAbstractButton::clicked, filter, &EditorialCityFilter::retry);
    connect(all, &QAbstractButton::clicked, filter, &EditorialCityFilter::chooseAll);
    connect(filter, &EditorialCityFilter::changed, this, &EditorialCityFilterView::rebuildRows);
    rebuildRows();
}

void EditorialCityFilterView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_filter->appear();
}

void EditorialCityFilterView::rebuildRows()
{
    m_failure->setVisible(m_filter->showsLoadFailure());
    clearEditorialLayout(m_rows);
    for (const EditorialCityChoice &choice : m_filter->visibleChoices()) {
        auto *row = new CityFilterRow(choice.label, this);
        const QString id = choice.id;
        connect(row, &QAbstractButton::clicked, m_filter, [filter = m_filter, id] { filter->choose(id); });
        m_rows->addWidget(row);
    }
}

} // namespace orvo
