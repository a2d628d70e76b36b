#include "design/suggestions/TovelFloatingSearchField.h"

#include "design/controls/EditorialFieldBox.h"
#include "design/icons/OrvoSymbols.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Palette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orvo {

namespace {

QToolButton *floatingSearchIconButton(const QString &symbol, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(tintedSymbolIcon(symbol, palette::entry(palette::Name::textSecondary)));
    button->setIconSize(QSize(14, 14));
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

TovelFloatingSearchField::TovelFloatingSearchField(const QString &placeholder, const QString &label,
                                                   bool allowsClear, bool opensOnAppear, QWidget *parent)
    : QWidget(parent)
    , m_allowsClear(allowsClear)
    , m_opensOnAppear(opensOnAppear)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_box = new EditorialFieldBox(this);
    outer->addWidget(m_box);
    m_edit = new QLineEdit(m_box);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(label);
    m_box->addWidget(m_edit, 1);
    m_clear = floatingSearchIconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Clear search"), m_box);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_box->addWidget(m_clear);
    m_open = floatingSearchIconButton(QStringLiteral("chevron.down"), QStringLiteral("Show ") + label, m_box);
    m_open->setObjectName(QStringLiteral("open"));
    m_box->addWidget(m_open);
    syncClear();

    // Placed against the whole row, buttons included.
    m_suggestions = new TovelSearchSuggestions(m_box, true, [this] { m_edit->setFocus(Qt::OtherFocusReason); });
    connect(m_suggestions, &TovelSearchSuggestions::presentedChanged, this, &TovelFloatingSearchField::presentedChanged);
    connect(m_suggestions, &TovelSearchSuggestions::selected, this, &TovelFloatingSearchField::selected);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        syncClear();
        emit queryChanged(text);
        if (m_edit->hasFocus())
            m_suggestions->setPresented(true);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] { m_edit->clear(); });
    connect(m_open, &QToolButton::clicked, this, [this] {
        m_edit->setFocus(Qt::OtherFocusReason);
        m_suggestions->setPresented(true);
    });
    m_edit->installEventFilter(this);
}

void TovelFloatingSearchField::useSearchRow()
{
    if (m_glass)
        return;
    m_glass = new QLabel(m_box);
    m_glass->setObjectName(QStringLiteral("magnifyingglass"));
    setTintedSymbol(m_glass, QStringLiteral("magnifyingglass"), 12, palette::entry(palette::Name::textMuted));
    m_box->row()->insertWidget(0, m_glass);
    m_open->hide();
}

QString TovelFloatingSearchField::query() const
{
    return m_edit->text();
}

void TovelFloatingSearchField::setQuery(const QString &query)
{
    if (query != m_edit->text())
        m_edit->setText(query);
}

void TovelFloatingSearchField::setChoices(QList<TovelSearchSuggestion> choices)
{
    m_suggestions->setChoices(std::move(choices));
}

bool TovelFloatingSearchField::presented() const
{
    return m_suggestions->presented();
}

void TovelFloatingSearchField::setPresented(bool presented)
{
    m_suggestions->setPresented(presented);
}

void TovelFloatingSearchField::syncClear()
{
    m_clear->setVisible(m_allowsClear && !m_edit->text().isEmpty());
}

void TovelFloatingSearchField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_opensOnAppear) {
        m_edit->setFocus(Qt::OtherFocusReason);
        m_suggestions->setPresented(true);
    }
}

bool TovelFloatingSearchField::eventFilter(QObject *watched, QEvent *event)
{
    // Losing the focus always closes the list (a pop-up taking it aside).
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason)
            m_suggestions->setPresented(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
