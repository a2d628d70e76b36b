/*
 * Builds a fixed-width column of title, texts and button row, and turns clicks and Escape into the
 * back and remove signals. The sheet neither removes anything nor closes itself: whoever listens
 * to those signals acts on them. Whether a step is allowed is not stored separately but lives in
 * the buttons' enabled state, which the setters write and the getters and the Escape handling
 * read. A feedback widget can be swapped in above the button row at any time, and the size hint
 * then follows the layout's new height.
 */
#include "design/confirm/OrvoRemovalSheet.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/WriteControl.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace orvo {

namespace {

// The layout's height at a width; without wrapping text it has no
// height-for-width of its own.
int sheetHeight(const QWidget *widget, int width)
{
    const QLayout *layout = widget->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

// The padding leaves 420 - 2 * 32 = 356 pixels for the texts, the feedback and the button row.
constexpr int sheetPadding = 32;
constexpr int sheetItemSpacing = 24;
constexpr int textSpacing = 8;
constexpr int sheetRowSpacing = 8;

// The question and what removal does name the caller's records: they wrap,
// breaking a run too long for a line.
QLabel *centredText(const QString &text, const QFont &font, palette::Name ink, QWidget *parent)
{
    auto *label = new WrappingLabel(text, font, palette::entry(ink), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

OrvoRemovalSheet::OrvoRemovalSheet(const Texts &texts, QWidget *parent) : QWidget(parent), m_texts(texts)
{
    setFixedWidth(sheetWidth);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(sheetPadding, sheetPadding, sheetPadding, sheetPadding);
    m_column->setSpacing(sheetItemSpacing);

    m_title = new ElidedLabel(texts.title.toUpper(), withTracking(monoFont(12, FontWeight::Bold), 0.2),
                              palette::entry(texts.destructive ? palette::Name::danger : palette::Name::textMuted),
                              Qt::ElideRight, this);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_column->addWidget(m_title);

    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(textSpacing);
    m_question = centredText(texts.question, interFont(12, FontWeight::Semibold), palette::Name::textPrimary, this);
    m_consequence = centredText(texts.consequence, interFont(12), palette::Name::textSecondary, this);
    textColumn->addWidget(m_question);
    textColumn->addWidget(m_consequence);
    m_column->addLayout(textColumn);

    auto *row = new QHBoxLayout;
    row->setSpacing(sheetRowSpacing);
    m_back = new OrvoSecondaryButton(OrvoConfirmationCard::buttonText(tr("Back")), this);
    if (texts.destructive)
        m_remove = new OrvoDestructiveButton(OrvoConfirmationCard::buttonText(texts.confirmLabel), this);
    else
        m_remove = new OrvoPrimaryButton(OrvoConfirmationCard::buttonText(texts.confirmLabel), this);
    // In a QDialog, Return clicks a default or auto-default push button, so both are switched off.
    // They are set by property name because QAbstractButton has no setters for them.
    for (QAbstractButton *button : {m_back, m_remove}) {
        button->setProperty("autoDefault", false);
        button->setProperty("default", false);
    }
    row->addWidget(m_back);
    row->addStretch(1);
    row->addWidget(m_remove);
    m_column->addLayout(row);

    connect(m_back, &QAbstractButton::clicked, this, &OrvoRemovalSheet::back);
    connect(m_remove, &QAbstractButton::clicked, this, &OrvoRemovalSheet::remove);

    // With the sheet as context object, the connection ends when the sheet is destroyed, so the
    // shared manager cannot call into a deleted sheet.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
    applyTheme();
}

OrvoRemovalSheet::~OrvoRemovalSheet() = default;

bool OrvoRemovalSheet::canRemove() const
{
    // isEnabled() also counts the ancestors, so this is false while the whole sheet is disabled.
    return m_remove->isEnabled();
}

void OrvoRemovalSheet::setCanRemove(bool canRemove, const std::optional<QString> &refusal)
{
    setWriteControlState(*m_remove, canRemove, refusal);
}

bool OrvoRemovalSheet::canGoBack() const
{
    return m_back->isEnabled();
}

void OrvoRemovalSheet::setCanGoBack(bool canGoBack)
{
    m_back->setEnabled(canGoBack);
}

void OrvoRemovalSheet::setFeedback(QWidget *feedback)
{
    // Handing over the current widget again must stop here, or it would be deleted below and then
    // inserted.
    if (feedback == m_feedback)
        return;
    // Deleting the old widget also takes it out of the column, so the count used below is back to
    // three: title, texts and button row. The new one goes in at index 2, just above the buttons.
    delete m_feedback;
    m_feedback = feedback;
    if (feedback) {
        feedback->setParent(this);
        // Between the texts and the button row.
        m_column->insertWidget(m_column->count() - 1, feedback);
    }
    updateGeometry();
}

QSize OrvoRemovalSheet::sizeHint() const
{
    return {sheetWidth, sheetHeight(this, sheetWidth)};
}


void OrvoRemovalSheet::applyTheme()
{
    // The texts follow the theme by their own inks.
    update();
}

void OrvoRemovalSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape is the back button's key, and works only while back is enabled.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() sends Escape the same way as a mouse click, through clicked to back().
        if (m_back->isEnabled())
            m_back->click();
        // Accepted even when back is disabled; otherwise the key would travel on to the parent,
        // and a QDialog there would close on it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OrvoRemovalSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
}

} // namespace orvo
