#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvo {

class OrvoSegmentedControl;
class PublishingState;

// The keep-in-Directory toggle the composer shows, made by its host: given
// the draft's value, it reports each change.
using KeepInDirectoryMaker = std::function<QWidget *(bool on, std::function<void(bool)> changed, QWidget *parent)>;

// Who carries the letter: the name with the Directory search under it, the
// e-mail (locked while a linked contact's address is on file), whether a new
// name is kept in the Directory, and the addressee. The search and its state
// live in the store; the section shows them and writes the draft.
class LetterBearerSection final : public QWidget
{
    Q_OBJECT
public:
    LetterBearerSection(PublishingState &state, KeepInDirectoryMaker keepInDirectory, QWidget *parent = nullptr);

    void refresh();
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QString nameMarker() const;
    // The "Use as typed" row and one row per match, in order.
    QList<QPushButton *> matchRows() const { return m_matchRows; }
    QString filingLine() const;
    QWidget *keepToggle() const { return m_keep; }
    QString emailNote() const;
    OrvoSegmentedControl *addressee() const { return m_addressee; }

private:
    void showMatches();

    PublishingState &m_state;
    QLineEdit *m_name;
    QLabel *m_marker;
    QWidget *m_matches;
    QVBoxLayout *m_matchColumn;
    QList<QPushButton *> m_matchRows;
    QList<QUuid> m_shownMatches;
    QString m_shownTyped;
    QWidget *m_keep = nullptr;
    QLabel *m_filing;
    QLineEdit *m_email;
    QLabel *m_emailNote;
    OrvoSegmentedControl *m_addressee;
};

} // namespace orvo
