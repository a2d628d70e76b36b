#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace orvo {

class OrvoCompactButton;
class RelationshipPageState;

// A plain multi-line field as tall as its text, from one line to six, then
// scrolling.
class RelationshipHistoryGrowingField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RelationshipHistoryGrowingField(QWidget *parent = nullptr);

    int shownLines() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kMaximumLines = 6;
};

// The in-place form of the update being edited: "Title" (only for an update
// with a title of its own), "Update", "[ CANCEL ]" and "[ SAVE ]". What is
// typed goes straight into the page; the page decides what may be saved.
class RelationshipHistoryNoteForm final : public QWidget
{
    Q_OBJECT

public:
    RelationshipHistoryNoteForm(RelationshipPageState &page, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_title; } // null without a title of its own
    RelationshipHistoryGrowingField *bodyField() const { return m_body; }
    OrvoCompactButton *cancelButton() const { return m_cancel; }
    OrvoCompactButton *saveButton() const { return m_save; }
    // Reads the page's answers again (buttons on or off).
    void sync();

private:
    QPointer<RelationshipPageState> m_page;
    QLineEdit *m_title = nullptr;
    RelationshipHistoryGrowingField *m_body = nullptr;
    QWidget *m_actions = nullptr;
    OrvoCompactButton *m_cancel = nullptr;
    OrvoCompactButton *m_save = nullptr;
};

} // namespace orvo
