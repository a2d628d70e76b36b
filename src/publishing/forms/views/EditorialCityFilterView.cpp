/*
 * Shows a city filter's choices as a column of clickable rows under a search field. Typing,
 * retrying and choosing go straight to the EditorialCityFilter, and its changed signal brings
 * rebuildRows(), which fits the existing rows to the new choices. The view keeps a plain pointer
 * to the filter and uses it without null checks, so the filter has to be valid for as long as the
 * view is in use.
 */
#include "publishing/forms/views/EditorialCityFilterView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/forms/EditorialCityFilter.h"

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
    explicit CityFilterRow(QWidget *parent) : QAbstractButton(parent)
    {
        setFont(interFont(13));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test
        // in paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    const QString &choiceId() const { return m_id; }
    void setChoice(const EditorialCityChoice &choice)
    {
        // Set before the label check: two choices may share a label but differ in id, and
        // returning first would leave a click choosing the old id.
        m_id = choice.id;
        if (text() == choice.label)
            return;
        setText(choice.label);
        setAccessibleName(choice.label);
        // The size hint is computed from the text, so the layout has to ask for it again after a
        // new label.
        updateGeometry();
    }
    // The extra 12 of width matches the inset of 6 on each side in paintEvent(). A label 80 wide
    // asks for 92 and is drawn from x = 6 to 86.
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

private:
    QString m_id;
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

    // Holds CityFilterRow widgets and nothing else; rebuildRows() casts its items on that basis
    // and matches them to choices by index.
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
    // Sets the failure row and the first choices from the filter's present state, before any
    // changed signal.
    rebuildRows();
}

void EditorialCityFilterView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Called on every show, not just the first.
    m_filter->appear();
}

void EditorialCityFilterView::rebuildRows()
{
    m_failure->setVisible(m_filter->showsLoadFailure());
    // The rows there are take the choices in order, so a refresh that keeps
    // the choices keeps the rows (and the one the operator is on).
    const QList<EditorialCityChoice> choices = m_filter->visibleChoices();
    // Surplus rows go from the end, so the remaining indexes stay put. With 10 rows and 3 choices,
    // rows 9 down to 3 go and rows 0 to 2 are given the new choices.
    while (m_rows->count() > choices.size()) {
        QLayoutItem *item = m_rows->takeAt(m_rows->count() - 1);
        // Later: the row may be the one whose click brought this refresh.
        item->widget()->hide();
        // A row taken out of the layout is still a child of the view, hence the hide() until
        // deletion. The layout item is a separate object that takeAt() hands over, so it is
        // deleted by hand.
        item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto *row = i < m_rows->count() ? static_cast<CityFilterRow *>(m_rows->itemAt(int(i))->widget()) : nullptr;
        if (!row) {
            row = new CityFilterRow(this);
            // The id is read at the click, not captured here, because a reused row may hold
            // another choice by then.
            connect(row, &QAbstractButton::clicked, m_filter,
                    [filter = m_filter, row] { filter->choose(row->choiceId()); });
            m_rows->addWidget(row);
            // Up at once, not a pass of the event loop later.
            row->show();
        }
        row->setChoice(choices.at(i));
    }
}

} // namespace orvo
