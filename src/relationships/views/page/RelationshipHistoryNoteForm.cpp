/*
 * Builds the form that edits one history update in place and the text field it uses, which grows
 * with its content. The form fills its fields from the page once, when constructed, and from then
 * on text flows one way: each change is written to the page, then sync() asks the page whether the
 * buttons may be used. Cancel and Save are also handed to the page, so the form keeps no copy of
 * the edit. It holds the page through a guarded pointer and does nothing once the page is gone.
 */
#include "relationships/views/page/RelationshipHistoryNoteForm.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/theme/Fonts.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvo {

RelationshipHistoryGrowingField::RelationshipHistoryGrowingField(QWidget *parent) : QPlainTextEdit(parent)
{
    setFont(interFont(13));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The vertical size policy is Fixed, so the layout follows sizeHint(); updateGeometry() makes
    // it ask again after the text wraps or changes. At six lines the scroll bar stays off, at
    // seven it may appear.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        setVerticalScrollBarPolicy(document()->documentLayout()->documentSize().height() > kMaximumLines
                                       ? Qt::ScrollBarAsNeeded
                                       : Qt::ScrollBarAlwaysOff);
        updateGeometry();
    });
}

int RelationshipHistoryGrowingField::shownLines() const
{
    // The plain text layout measures its document in lines.
    const int lines = int(std::ceil(document()->documentLayout()->documentSize().height()));
    // An empty document still gets one line, and nine lines give 6.
    return std::clamp(lines, 1, kMaximumLines);
}

QSize RelationshipHistoryGrowingField::sizeHint() const
{
    const int frame = 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    const int margin = int(std::ceil(2 * document()->documentMargin()));
    return {QPlainTextEdit::sizeHint().width(), shownLines() * fontMetrics().lineSpacing() + margin + frame};
}

RelationshipHistoryNoteForm::RelationshipHistoryNoteForm(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("historyNoteForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    const std::optional<TovelRelationshipEvent> &note = page.editingNote();
    if (note && noteHasOwnTitle(*note)) {
        m_title = new QLineEdit(page.noteTitle(), this);
        m_title->setObjectName(QStringLiteral("historyNoteTitle"));
        m_title->setPlaceholderText(QStringLiteral("Title"));
        m_title->setAccessibleName(QStringLiteral("Title"));
        applyEditorialPlainFieldStyle(m_title);
        connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (m_page)
                m_page->setNoteTitle(text);
            sync();
        });
        column->addWidget(m_title);
    }
    m_body = new RelationshipHistoryGrowingField(this);
    m_body->setObjectName(QStringLiteral("historyNoteBody"));
    m_body->setPlaceholderText(QStringLiteral("Update"));
    m_body->setAccessibleName(QStringLiteral("Update"));
    // Filled before textChanged is connected, so loading the text is not written back to the page
    // as an edit.
    m_body->setPlainText(page.noteBody());
    m_body->moveCursor(QTextCursor::End);
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        if (m_page)
            m_page->setNoteBody(m_body->toPlainText());
        // After the page has the new text, since noteSaveEnabled() is asked of the page.
        sync();
    });
    column->addWidget(m_body);

    m_actions = new QWidget(this);
    auto *row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    m_cancel = new OrvoCompactButton(QStringLiteral("[ CANCEL ]"), OrvoCompactButton::Kind::secondary, m_actions);
    m_cancel->setObjectName(QStringLiteral("historyNoteCancel"));
    m_save = new OrvoCompactButton(QStringLiteral("[ SAVE ]"), OrvoCompactButton::Kind::secondary, m_actions);
    m_save->setObjectName(QStringLiteral("historyNoteSave"));
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_save, 0, Qt::AlignVCenter);
    column->addWidget(m_actions);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_page)
            m_page->cancelNoteEdit();
    });
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // The edit may already have ended on the page, so its note is checked before it is
        // dereferenced.
        if (m_page && m_page->editingNote())
            m_page->saveNote(*m_page->editingNote());
    });
    sync();
}

void RelationshipHistoryNoteForm::sync()
{
    if (!m_page)
        return;
    // Disabling the container blocks both buttons while a save runs. Save also keeps its own
    // state, which takes effect again once the container is enabled.
    m_actions->setEnabled(!m_page->savingNote());
    m_save->setEnabled(m_page->noteSaveEnabled());
}

} // namespace orvo
