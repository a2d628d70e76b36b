#include "publishing/letters/views/LettersListView.h"

#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/views/LetterTexts.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor rowMuted() { return palette::entry(palette::Name::textSecondary); }

QString bearerLine(const VerifyCredential &letter)
{
    return letter.bearerFullName ? letter.bearerFullName->toUpper() : QStringLiteral("\u2014");
}

QString termsLine(const VerifyCredential &letter)
{
    const QString label = letter.issueLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? letterDayText(letter.issuedOn) : label;
}

QString validityLine(const VerifyCredential &letter)
{
    return letter.validUntil ? QStringLiteral("Until ") + letterDayText(letter.validUntil) : QStringLiteral("No expiry");
}

} // namespace

LetterRow::LetterRow(const VerifyCredential &letter, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_plate(tactilePlate(this, selected, true, std::nullopt, 10))
{
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_bearer = themedLabel({}, withTracking(monoFont(9, FontWeight::Bold), 0.1), rowMuted(), this);
    m_badge = new LORStateBadge({}, DocumentTone::green, this);
    top->addWidget(m_bearer, 1);
    top->addWidget(m_badge, 0, Qt::AlignTop);
    column->addLayout(top);
    m_title = themedLabel({}, withTracking(interFont(14, FontWeight::Bold), -0.2),
                          palette::entry(palette::Name::textPrimary), this);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    auto *terms = new QHBoxLayout;
    m_terms = themedLabel({}, monoFont(10), rowMuted(), this);
    m_validity = themedLabel({}, monoFont(10), rowMuted(), this);
    terms->addWidget(m_terms);
    terms->addStretch(1);
    terms->addSpacing(8);
    terms->addWidget(m_validity);
    column->addLayout(terms);
    m_attention = new QWidget(this);
    m_attentionColumn = new QVBoxLayout(m_attention);
    m_attentionColumn->setContentsMargins(0, 4, 0, 0);
    m_attentionColumn->setSpacing(2);
    column->addWidget(m_attention);
    setLetter(letter, selected);
}

void LetterRow::setLetter(const VerifyCredential &letter, bool selected)
{
    m_id = letter.id;
    m_plate->setSelected(selected);
    // The page hands every row its letter on each change of the store (a key
    // typed in the composer): a letter unchanged on the same day shows the
    // same, and a thousand rows set again cost every keystroke.
    const QDate today = QDate::currentDate();
    if (m_shown && *m_shown == letter && m_shownOn == today)
        return;
    m_shown = letter;
    m_shownOn = today;
    const CredentialPublicState state = letter.publicState();
    m_plate->setStateTint(documentToneColor(letterStateTone(state)));
    m_bearer->setText(bearerLine(letter));
    m_badge->setState(letterStateText(state), letterStateTone(state));
    m_title->setText(letter.projectTitle);
    m_terms->setText(termsLine(letter));
    m_validity->setText(validityLine(letter));
    const QStringList lines = letter.notices();
    if (lines != attentionLines()) {
        while (QLayoutItem *item = m_attentionColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString &line : lines) {
            QLabel *label = themedLabel(line, monoFont(10), palette::entry(palette::Name::warning), m_attention);
            label->setWordWrap(true);
            m_attentionColumn->addWidget(label);
        }
    }
    m_attention->setVisible(!lines.isEmpty());
}

bool LetterRow::isSelected() const { return m_plate->isSelected(); }
QString LetterRow::bearerText() const { return m_bearer->text(); }
QString LetterRow::titleText() const { return m_title->text(); }
QString LetterRow::termsText() const { return m_terms->text(); }
QString LetterRow::validityText() const { return m_validity->text(); }

QStringList LetterRow::attentionLines() const
{
    QStringList lines;
    for (const QLabel *label : m_attention->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        lines.append(label->text());
    return lines;
}

void LetterRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

LettersListView::LettersListView(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("LettersListView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    m_column->setContentsMargins(12, 10, 12, 10);
    m_column->setSpacing(10);
    m_column->addStretch(1);
    setWidget(m_content);
    setThemedBackground(viewport(), palette::entry(palette::Name::canvas));
    setThemedBackground(m_content, palette::entry(palette::Name::canvas));
}

void LettersListView::setLetters(const QList<VerifyCredential> &letters, const std::optional<QUuid> &selected)
{
    bool sameRows = letters.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < letters.size(); ++i)
        sameRows = letters.at(i).id == m_rows.at(i)->letterId();
    if (sameRows) {
        for (qsizetype i = 0; i < letters.size(); ++i)
            m_rows.at(i)->setLetter(letters.at(i), letters.at(i).id == selected);
    } else {
        const int offset = verticalScrollBar()->value();
        for (LetterRow *row : std::as_const(m_rows))
            delete row;
        m_rows.clear();
        for (const VerifyCredential &letter : letters) {
            auto *row = new LetterRow(letter, letter.id == selected, m_content);
            const QUuid id = letter.id;
            connect(row, &LetterRow::clicked, this, [this, id] {
                if (id != m_selected)
                    emit picked(id);
            });
            m_column->insertWidget(m_column->count() - 1, row);
            m_rows.append(row);
        }
        m_content->adjustSize();
        verticalScrollBar()->setValue(offset);
    }
    const bool moved = selected != m_selected;
    m_selected = selected;
    // A new selection comes into view; the first display does not scroll.
    if (moved && selected && m_shown)
        QTimer::singleShot(0, this, &LettersListView::scrollToSelected);
    m_shown = true;
}

void LettersListView::scrollToSelected()
{
    for (LetterRow *row : std::as_const(m_rows)) {
        if (row->letterId() == m_selected) {
            const int centre = row->y() + row->height() / 2 - viewport()->height() / 2;
            verticalScrollBar()->setValue(centre);
            return;
        }
    }
}

void LettersListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down && event->key() != Qt::Key_Left
        && event->key() != Qt::Key_Right) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_rows.isEmpty())
        return;
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->letterId() == m_selected)
            index = i;
    }
    if (index < 0) {
        emit picked(m_rows.first()->letterId());
        return;
    }
    if (event->key() == Qt::Key_Up && index > 0)
        emit picked(m_rows.at(index - 1)->letterId());
    else if (event->key() == Qt::Key_Down && index + 1 < m_rows.size())
        emit picked(m_rows.at(index + 1)->letterId());
}

} // namespace orvo
